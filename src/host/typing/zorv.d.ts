// The kit: every element an app draws comes from "zorv". There are no HTML elements and
// no CSS; looks come from props whose values are theme tokens, so an app follows the
// person's theme, light or dark. This file is written by tallowin: editing it changes nothing.

/** Calls `callback` once after `ms` milliseconds. Start timers in `useEffect` and clear them in its cleanup. */
declare function setTimeout(callback: () => void, ms?: number): number;
/** Calls `callback` every `ms` milliseconds, at least 50. Start it in `useEffect` and clear it in its cleanup. */
declare function setInterval(callback: () => void, ms: number): number;
/** Stops a timer that `setTimeout` started. */
declare function clearTimeout(id: number | undefined): void;
/** Stops a timer that `setInterval` started. */
declare function clearInterval(id: number | undefined): void;
/** Logs for you while you build. Logs never reach the person and are not kept. */
declare const console: {
  log(...values: unknown[]): void;
  info(...values: unknown[]): void;
  debug(...values: unknown[]): void;
  warn(...values: unknown[]): void;
  error(...values: unknown[]): void;
};

declare module "zorv" {
  export {};

  /** What JSX gives: an opaque kit element. */
  export interface Element {
    readonly __zorvElement: true;
  }
  /** What a component returns. null, undefined and booleans draw nothing. */
  export type Node = Element | string | number | boolean | null | undefined | Node[];
  /** The children of `Text`, `Button` and `Badge`: text and numbers only. */
  export type TextNode = string | number | boolean | null | undefined | TextNode[];

  /** The spacing scale: 0, 2, 4, 6, 8, 10, 12, 14, 16, 20, 24, 32 and 40 px for steps 0 to 12. `gap={6}` is 12 px. */
  export type Step = 0 | 1 | 2 | 3 | 4 | 5 | 6 | 7 | 8 | 9 | 10 | 11 | 12;
  /** The kit's icons. */
  export type IconName =@ICON_NAMES@;
  /** The app colors. "app" tones and backgrounds use the color chosen in app.json. */
  export type AppColor =@APP_COLORS@;
  /** Text colors of the theme. */
  export type TextTone = "ink" | "ink2" | "muted" | "faint" | "accent" | "ok" | "warn" | "bad" | "blue" | "app" | "on-accent";
  export type BadgeTone = "neutral" | "accent" | "ok" | "warn" | "bad" | "blue";
  /** Surfaces of the theme. */
  export type Background =
    | "panel" | "raised" | "sunk" | "accent" | "accent-soft" | "ok-soft" | "warn-soft" | "bad-soft" | "blue-soft"
    | "code" | "app" | "app-soft";
  export type Radius = "none" | "sm" | "md" | "lg" | "xl" | "full";
  export type ButtonVariant = "primary" | "secondary" | "ghost" | "danger";
  export type ButtonSize = "sm" | "md" | "lg";
  /** A size: a number of px, "fill" for the free room, or "auto" for the content's own size. */
  export type Size = number | "fill" | "auto";

  /** How `Box`, `Card`, `Scroll`, `List` and `Page` lay out their children. */
  export interface LayoutProps {
    /** "column" (the default) or "row". */
    direction?: "row" | "column";
    /** Room between children, a step from 0 to 12. */
    gap?: Step;
    padding?: Step;
    paddingX?: Step;
    paddingY?: Step;
    paddingTop?: Step;
    paddingRight?: Step;
    paddingBottom?: Step;
    paddingLeft?: Step;
    /** Cross-axis placement of the children. */
    align?: "start" | "center" | "end" | "stretch" | "baseline";
    /** Main-axis placement of the children. */
    justify?: "start" | "center" | "end" | "between" | "around";
    wrap?: boolean;
    /** Takes the free room of its parent; a number weighs it against siblings. */
    grow?: boolean | number;
    shrink?: boolean;
    width?: Size;
    height?: Size;
    minWidth?: number;
    maxWidth?: number;
    minHeight?: number;
    maxHeight?: number;
    /** Lays children out in this many equal columns. */
    columns?: number;
    bg?: Background;
    border?: boolean;
    radius?: Radius;
    /** Draws a panel's shadow under the box. */
    shadow?: boolean;
    /** Makes the whole box pressable. */
    onPress?: () => void;
  }

  /** The modifier keys held. `command` is the primary modifier. */
  export interface Keys {
    shift: boolean;
    alt: boolean;
    command: boolean;
    control: boolean;
  }
  /** The pointer on a `Box`, in px from its top-left corner, with the box's size. */
  export interface Pointer {
    x: number;
    y: number;
    width: number;
    height: number;
    /** The button pressed; null for none, and for the back and forward buttons. */
    button: "left" | "right" | "middle" | null;
    keys: Keys;
  }
  /** A wheel or two-finger scroll over a `Box`. */
  export interface Wheel {
    x: number;
    y: number;
    width: number;
    height: number;
    dx: number;
    dy: number;
    keys: Keys;
  }
  /** Pointer handlers of a `Box`. A handler runs at most once a frame, with the latest pointer. */
  export interface PointerProps {
    onPointerDown?: (pointer: Pointer) => void;
    onPointerMove?: (pointer: Pointer) => void;
    onPointerUp?: (pointer: Pointer) => void;
    onPointerEnter?: (pointer: Pointer) => void;
    onPointerLeave?: (pointer: Pointer) => void;
    onWheel?: (wheel: Wheel) => void;
  }

  /** A tween curve. */
  export type Ease =
    | "linear" | "ease" | "ease-in" | "ease-out" | "ease-in-out"
    | [number, number, number, number]
    | { steps: number; position?: "start" | "end" };
  /** "smooth" is the default spring, settling without overshoot in about 350 ms. */
  export type MotionPreset = "smooth" | "snappy" | "bouncy" | "linear" | "ease" | "ease-in" | "ease-out" | "ease-in-out";
  export interface MotionTiming {
    /** Milliseconds before it starts. */
    delay?: number;
    /** How many more times it plays, or "forever". */
    repeat?: number | "forever";
    repeatType?: "loop" | "reverse";
    /** Keeps the motion when the person asked for reduced motion. */
    essential?: boolean;
  }
  export interface Tween extends MotionTiming {
    type: "tween";
    /** Milliseconds. */
    duration?: number;
    ease?: Ease;
    /** Where each keyframe falls, from 0 to 1. */
    times?: number[];
  }
  export interface SpringMotion extends MotionTiming {
    type: "spring";
    stiffness?: number;
    damping?: number;
    mass?: number;
    velocity?: number;
  }
  export type MotionKey = "x" | "y" | "opacity" | "bg" | "radius" | "shadow";
  /** How values move: a preset, or a tween or spring, with overrides per key (also for "layout"). */
  export type Transition =
    | MotionPreset
    | ((Tween | SpringMotion) & { [key in MotionKey | "layout"]?: MotionPreset | Tween | SpringMotion });
  /** Values a `Box` moves to. A list is keyframes. */
  export interface Motion {
    x?: number | number[];
    y?: number | number[];
    opacity?: number | number[];
    bg?: Background | Background[];
    radius?: Radius | Radius[];
    /** true is a panel's shadow; "lifted" is a card held above the others. */
    shadow?: boolean | "lifted";
    transition?: Transition;
  }
  /** What `useMotion` gives. */
  export interface MotionControls {
    /** Moves to the values and resolves when they settle. */
    start(to: Motion): Promise<void>;
    stop(): void;
  }
  /** Motion of a `Box`, drawn natively every frame. */
  export interface MotionProps {
    animate?: Motion | MotionControls;
    /** Where it comes from when it appears. */
    enter?: Motion;
    /** Where it goes when it leaves. */
    exit?: Motion;
    /** Keep the default. */
    transition?: Transition;
    /** Milliseconds between the children's motions. */
    stagger?: number;
    /** Moves smoothly to a new place in the layout. */
    layout?: boolean;
    /** Boxes with the same id move from one to the other. */
    layoutId?: string;
    onMotionEnd?: () => void;
  }

  /** Where a dragged box was let go. */
  export interface DragEnd {
    x: number;
    y: number;
    vx: number;
    vy: number;
    dropped: boolean;
  }
  /** What is carried in drag and drop. */
  export interface DragItem {
    id: string;
    kind: string;
    data?: Json;
  }
  /** A thing dropped on a `Box` that accepts its kind. */
  export interface Drop {
    id: string;
    kind: string;
    data?: Json;
    /** Where among the children it landed. */
    index: number;
    fromIndex: number | null;
    fromApp: string | null;
  }
  /** The look of a box while it is carried: a motion's values, and a scale. */
  export interface Lift extends Motion {
    scale?: number;
  }
  export interface DragProps {
    /** Lets the person drag the box: along "x", "y", or both (true). */
    drag?: boolean | "x" | "y";
    onDragStart?: () => void;
    onDragEnd?: (end: DragEnd) => void;
    /** What the box carries to other boxes. */
    dragItem?: DragItem;
    lift?: Lift;
    /** The kinds of items this box takes. */
    accepts?: string | string[];
    /** How the place where an item would land is shown. */
    landing?: "line" | "box";
    onDrop?: (drop: Drop) => void;
  }

  /** What `onPaste` hears. */
  export interface Pasted {
    text: string | null;
    files: FileRef[];
  }
  export interface BoxProps extends LayoutProps, PointerProps, MotionProps, DragProps {
    focusable?: boolean;
    autoFocus?: boolean;
    onKeyDown?: (key: KeyEvent) => boolean | void;
    onKeyUp?: (key: KeyEvent) => boolean | void;
    /** The person pasted into this box. */
    onPaste?: (pasted: Pasted) => void;
    children?: Node;
  }
  export interface PageProps {
    /** Left out on the first page: tallowin shows the app's icon and name there. */
    title?: string;
    subtitle?: string;
    children?: Node;
  }
  export interface CardProps {
    title?: string;
    subtitle?: string;
    padding?: Step;
    gap?: Step;
    children?: Node;
  }
  export interface ScrollProps extends LayoutProps {
    /** Keeps the end in view as content grows, as a chat does. */
    follow?: boolean;
    /** Whether the end is followed now: false once the person scrolled away. */
    onFollow?: (following: boolean) => void;
    children?: Node;
  }
  /** A part of a Zoom's content, in px at actual size from its top-left. */
  export interface ZoomView {
    x: number;
    y: number;
    width: number;
    height: number;
  }
  /** What a Zoom shows, and how far it is zoomed (1 is actual size). */
  export interface ZoomShown extends ZoomView {
    zoom: number;
  }
  export interface ZoomProps {
    /** The part shown, or "fit" for all of the content. Leave it out and tallowin keeps it. */
    view?: ZoomView | "fit";
    onView?: (shown: ZoomShown) => void;
    /** Stops the person panning and zooming for now. */
    still?: boolean;
    children?: Node;
  }
  export interface ListProps {
    children?: Node;
  }
  export interface TextProps {
    variant?: "title" | "heading" | "body" | "small" | "caption" | "display";
    tone?: TextTone;
    weight?: "regular" | "medium" | "semibold" | "bold";
    align?: "start" | "center" | "end";
    /** One line, cut with an ellipsis. */
    truncate?: boolean;
    /** At most this many lines. */
    lines?: number;
    mono?: boolean;
    /** Figures of equal width, for numbers in columns. */
    numeric?: boolean;
    children?: TextNode;
  }
  /** Either a `label` and no children, or text children and no `label`. */
  type Labeled = { label: string; children?: never } | { label?: never; children: TextNode };
  export type ButtonProps = Labeled & {
    icon?: IconName;
    variant?: ButtonVariant;
    size?: ButtonSize;
    disabled?: boolean;
    onPress?: () => void;
  };
  export interface IconButtonProps {
    icon: IconName;
    /** Shown as a tooltip and read by assistive tools. */
    label: string;
    variant?: ButtonVariant;
    size?: ButtonSize;
    onPress?: () => void;
  }
  /** One item a field offers after a trigger such as "@". */
  export interface Suggestion {
    label: string;
    value: string;
    icon?: IconName;
    detail?: string;
    /** The text put in the field; `label` when left out. */
    text?: string;
  }
  export interface SuggestionList {
    trigger: string;
    items: Suggestion[];
  }
  export interface PickedSuggestion {
    trigger: string;
    value: string;
    label: string;
  }
  export interface InputProps {
    value: string;
    placeholder?: string;
    label?: string;
    type?: "text" | "email" | "password" | "search" | "url";
    disabled?: boolean;
    width?: Size;
    /** What the field offers after each trigger, drawn by tallowin as a menu. */
    suggestions?: SuggestionList[];
    onSuggestion?: (picked: PickedSuggestion) => void;
    onChange?: (value: string) => void;
    /** Return was pressed. */
    onSubmit?: (value: string) => void;
  }
  export interface TextAreaProps extends Omit<InputProps, "type"> {
    rows?: number;
    /** A cell several members write at once. */
    shared?: SharedText;
    onSelect?: (selection: TextSelection) => void;
    cursors?: EditorCursor[];
  }
  /** For `Checkbox` and `Switch`. */
  export interface ToggleProps {
    checked: boolean;
    label?: string;
    disabled?: boolean;
    onChange?: (checked: boolean) => void;
  }
  export interface SelectOption {
    value: string;
    label: string;
  }
  export interface SelectProps {
    value: string | null;
    options: SelectOption[];
    placeholder?: string;
    label?: string;
    width?: Size;
    disabled?: boolean;
    onChange?: (value: string) => void;
  }
  export interface SegmentedOption {
    value: string;
    label?: string;
    icon?: IconName;
  }
  export interface SegmentedProps {
    value: string;
    options: SegmentedOption[];
    disabled?: boolean;
    onChange?: (value: string) => void;
  }
  export interface TabsProps {
    value: string;
    onChange?: (value: string) => void;
    children?: Node;
  }
  export interface TabProps {
    label: string;
    value: string;
    icon?: IconName;
    children?: Node;
  }
  export interface NumberFieldProps {
    value: number | null;
    min?: number;
    max?: number;
    step?: number;
    placeholder?: string;
    label?: string;
    disabled?: boolean;
    width?: Size;
    onChange?: (value: number | null) => void;
  }
  export interface SliderProps {
    value: number;
    min?: number;
    max?: number;
    step?: number;
    label?: string;
    disabled?: boolean;
    onChange?: (value: number) => void;
    /** The person let go. */
    onCommit?: (value: number) => void;
  }
  export interface RangeSliderProps {
    value: [number, number];
    min?: number;
    max?: number;
    step?: number;
    label?: string;
    disabled?: boolean;
    onChange?: (value: [number, number]) => void;
    onCommit?: (value: [number, number]) => void;
  }
  /** A color the person picked, written "#RRGGBB". Keep it in a `color()` column. */
  export type HexColor = `#${string}`;
  export interface ColorPickerProps {
    value: HexColor | null;
    swatches?: HexColor[];
    label?: string;
    disabled?: boolean;
    onChange?: (value: HexColor) => void;
    onCommit?: (value: HexColor) => void;
  }
  export interface DatePickerProps {
    /** "date" (the default) gives "YYYY-MM-DD", "time" "HH:MM", "datetime" an ISO moment. */
    type?: "date" | "time" | "datetime";
    value: string | null;
    min?: string;
    max?: string;
    /** An IANA name, for a "datetime" in another zone. */
    timeZone?: string;
    placeholder?: string;
    label?: string;
    disabled?: boolean;
    width?: Size;
    onChange?: (value: string | null) => void;
  }
  export interface IconProps {
    name: IconName;
    size?: number;
    tone?: TextTone;
    color?: HexColor;
  }
  /** A kept file, as a `file()` column holds it. */
  export interface FileRef {
    hash: string;
    name: string;
    /** Its media type, such as "image/png". */
    type: string;
    size: number;
    width?: number;
    height?: number;
    /** A copy of a picture fit for the screen. */
    display?: FileCopy;
    thumbnail?: FileCopy;
  }
  /** A copy of a picture, kept by the SHA-256 of its content. */
  export interface FileCopy {
    hash: string;
    size: number;
  }
  export interface ImageProps {
    src: FileRef | string;
    width?: Size;
    height?: Size;
    fit?: "cover" | "contain";
    radius?: Radius;
  }
  export type BadgeProps = Labeled & { tone?: BadgeTone | "app"; color?: HexColor };
  export interface AvatarProps {
    name: string;
    color?: AppColor | HexColor;
    size?: number;
  }
  export interface TileProps {
    icon: IconName;
    color?: AppColor | HexColor;
    size?: number;
  }
  export interface SwatchProps {
    color: HexColor;
    size?: number;
  }
  export interface DividerProps {
    direction?: "horizontal" | "vertical";
  }
  export interface SpacerProps {
    size?: Step;
  }
  export interface StatProps {
    label: string;
    value: string | number;
    sub?: string;
    tone?: TextTone;
  }
  export interface ProgressProps {
    /** From 0 to 1: how much of the work is done. */
    value: number;
    tone?: TextTone;
    animate?: boolean;
  }
  export interface ChartSeries {
    name: string;
    values: number[];
    tone?: TextTone;
    color?: HexColor;
  }
  export interface ChartProps {
    type?: "line" | "area" | "bar";
    labels: string[];
    series: ChartSeries[];
    height?: number;
    /** Bars grow and lines draw in when the chart appears, and new data glides from the old; default true. false draws the data at once. */
    animate?: boolean;
  }
  export interface TableColumn {
    key: string;
    label: string;
    align?: "start" | "center" | "end";
    width?: Size;
  }
  export interface TableProps {
    columns: TableColumn[];
    /** Each row's values by column key: text, numbers and true or false; a cell draws no component. */
    rows: Record<string, string | number | boolean | null | undefined>[];
    onRowPress?: (index: number) => void;
  }
  export interface MarkdownProps {
    text: string;
  }
  /** A page of this app as `navigate` takes it. */
  export interface PageLink {
    page: string;
    params?: Record<string, string | number | boolean>;
  }
  /** A page the person may link to from a rich text editor with "[[". */
  export interface LinkablePage {
    label: string;
    page: string;
    params?: Record<string, string | number | boolean>;
    icon?: IconName;
  }
  export type CodeLanguage =
    | "typescript" | "tsx" | "javascript" | "jsx" | "json" | "python" | "rust" | "go" | "swift" | "kotlin"
    | "java" | "c" | "cpp" | "csharp" | "ruby" | "php" | "sql" | "shell" | "html" | "xml" | "css" | "yaml"
    | "toml" | "markdown" | "plain";
  /** A selection in an editor's text, as character offsets. */
  export type TextSelection = { anchor: number; head: number };
  /** Another member's caret and selection. */
  export type EditorCursor = { name: string; color: AppColor | HexColor; anchor: number; head: number };
  /** The text cell several members write at once. */
  export interface SharedText {
    table: TableName;
    id: number;
    column: string;
  }
  export interface CodeEditorProps {
    value: string;
    language?: CodeLanguage;
    minHeight?: number;
    disabled?: boolean;
    onChange?: (value: string) => void;
    /** The person paused or left the editor: a good time to write. */
    onCommit?: (value: string) => void;
    onFocus?: () => void;
    onBlur?: () => void;
    shared?: SharedText;
    onSelect?: (selection: TextSelection) => void;
    cursors?: EditorCursor[];
  }
  export interface MarkdownEditorProps extends CodeEditorProps {
    layout?: "split" | "editor" | "preview";
  }
  export interface RichTextEditorProps {
    /** Markdown. */
    value: string;
    placeholder?: string;
    /** The pages "[[" offers. */
    links?: LinkablePage[];
    /** What "@" and other triggers offer, such as members. */
    suggestions?: SuggestionList[];
    onSuggestion?: (picked: PickedSuggestion) => void;
    minHeight?: number;
    disabled?: boolean;
    onChange?: (value: string) => void;
    onCommit?: (value: string) => void;
    onFocus?: () => void;
    onBlur?: () => void;
    onOpenPage?: (link: PageLink) => void;
    shared?: SharedText;
    onSelect?: (selection: TextSelection) => void;
    cursors?: EditorCursor[];
  }
  export interface DropZoneProps {
    /** Media types or extensions, such as "image/*" or ".pdf". */
    accept?: string[];
    onDrop: (files: FileRef[]) => void;
    /** Why files were refused, as a sentence for the person. */
    onRefuse?: (reason: string) => void;
    children?: Node;
  }
  export interface MediaTime {
    /** Seconds. */
    time: number;
    duration: number | null;
  }
  export interface MediaProps {
    src: FileRef;
    playing?: boolean;
    loop?: boolean;
    muted?: boolean;
    /** Seconds to start at, such as where the person paused last time. */
    startAt?: number;
    controls?: boolean;
    onPlay?: () => void;
    onPause?: (at: MediaTime) => void;
    onEnded?: () => void;
    onTime?: (at: MediaTime) => void;
  }
  export interface AudioProps extends MediaProps {
    width?: Size;
  }
  export interface VideoProps extends MediaProps {
    width?: Size;
    height?: Size;
    fit?: "cover" | "contain";
    radius?: Radius;
  }
  export interface CameraProps {
    mode?: "photo" | "video";
    width?: Size;
    height?: Size;
    radius?: Radius;
    onCapture: (file: FileRef) => void;
    onRefuse?: (reason: string) => void;
  }
  export interface MicrophoneProps {
    width?: Size;
    onCapture: (file: FileRef) => void;
    onRefuse?: (reason: string) => void;
  }
  export interface DialogAction {
    label: string;
    value: string;
    variant?: ButtonVariant;
  }
  export interface DialogProps {
    open: boolean;
    title: string;
    actions?: DialogAction[];
    width?: number;
    /** The action's value, or null when the person dismissed it. */
    onClose: (value: string | null) => void;
    children?: Node;
  }
  export type OverlaySide = "top" | "bottom" | "left" | "right";
  export interface PopoverProps {
    open: boolean;
    side?: OverlaySide;
    width?: number;
    onOpen?: () => void;
    onClose?: () => void;
    /** The first child is what it opens from; the rest is its content. */
    children?: Node;
  }
  export interface MenuItem {
    label: string;
    value: string;
    icon?: IconName;
    /** Written as for `Shortcut`, such as "cmd+d". */
    shortcut?: string;
    disabled?: boolean;
    danger?: boolean;
    checked?: boolean;
    items?: MenuEntry[];
  }
  export type MenuEntry = MenuItem | { separator: true };
  export interface MenuProps {
    items: MenuEntry[];
    /** What opens it: "press" (the default) or "context" for a secondary click. */
    trigger?: "press" | "context";
    onSelect: (value: string) => void;
    children?: Node;
  }
  export interface TooltipProps {
    text: string;
    side?: OverlaySide;
    children?: Node;
  }
  export interface ShortcutProps {
    /** One key after cmd, shift, alt or ctrl, joined with +: such as "cmd+n" or "shift+enter". */
    keys: string;
    onPress: () => void;
  }
  export interface KeyEvent {
    key: string;
    code: string;
    keys: Keys;
    repeat: boolean;
  }
  export interface ToastOptions {
    tone?: "neutral" | "ok" | "warn" | "bad";
    action?: { label: string; onPress: () => void };
  }

  /** A color on a canvas. */
  export type CanvasColor = TextTone | Background | "line" | AppColor | HexColor;
  /** A point in the canvas's coordinates. */
  export type CanvasPoint = [number, number];
  export interface StrokeShape {
    type: "stroke";
    id?: string | number;
    points: CanvasPoint[];
    color?: CanvasColor;
    width?: number;
  }
  export interface LineShape {
    type: "line";
    id?: string | number;
    points: CanvasPoint[];
    stroke?: CanvasColor;
    strokeWidth?: number;
    dash?: number[];
  }
  export interface RectShape {
    type: "rect";
    id?: string | number;
    x: number;
    y: number;
    width: number;
    height: number;
    radius?: number;
    fill?: CanvasColor;
    stroke?: CanvasColor;
    strokeWidth?: number;
  }
  export interface EllipseShape {
    type: "ellipse";
    id?: string | number;
    cx: number;
    cy: number;
    rx: number;
    ry: number;
    fill?: CanvasColor;
    stroke?: CanvasColor;
    strokeWidth?: number;
  }
  export interface PathShape {
    type: "path";
    id?: string | number;
    /** SVG path data. */
    d: string;
    fill?: CanvasColor;
    stroke?: CanvasColor;
    strokeWidth?: number;
  }
  export interface TextShape {
    type: "text";
    id?: string | number;
    x: number;
    y: number;
    text: string;
    size?: number;
    color?: CanvasColor;
    weight?: "regular" | "medium" | "semibold" | "bold";
    align?: "start" | "center" | "end";
    width?: number;
    mono?: boolean;
  }
  export interface ImageShape {
    type: "image";
    id?: string | number;
    x: number;
    y: number;
    width: number;
    height: number;
    src: FileRef;
    fit?: "cover" | "contain";
  }
  /** The shapes a canvas draws, in order. */
  export type Shape = StrokeShape | LineShape | RectShape | EllipseShape | PathShape | TextShape | ImageShape;
  /** The pointer on a canvas, in its coordinates, with the shape under it. */
  export interface CanvasPointer {
    x: number;
    y: number;
    shape: string | number | null;
    keys: Keys;
  }
  export interface CanvasInk {
    color?: CanvasColor;
    width?: number;
    erase?: boolean;
  }
  /** What `onStroke` gets when the ink lifts. */
  export interface CanvasStroke {
    points: CanvasPoint[];
    color?: CanvasColor;
    width: number;
    erase: boolean;
    /** The ids of the strokes an eraser went over. */
    erased: (string | number)[];
  }
  export interface CanvasView {
    x: number;
    y: number;
    width: number;
    height: number;
  }
  export interface CanvasShown extends CanvasView {
    zoom: number;
  }
  export interface CanvasProps {
    shapes: Shape[];
    /** The part of the coordinates shown, or "fit" for all the shapes; the person pans and zooms it. */
    view?: CanvasView | "fit";
    onView?: (shown: CanvasShown) => void;
    width?: Size;
    height?: Size;
    /** Set to let the person draw. */
    ink?: CanvasInk;
    /** Return the write, so the stroke stays drawn until it settles. */
    onStroke?: (stroke: CanvasStroke) => Promise<unknown> | void;
    onPointerDown?: (pointer: CanvasPointer) => void;
    onPointerMove?: (pointer: CanvasPointer) => void;
    onPointerUp?: (pointer: CanvasPointer) => void;
    /** Shows the pointers of the others with this app open. */
    cursors?: boolean;
  }

  /** A column (the default) or row of children: the base of every layout. */
  export function Box(props: BoxProps): Element;
  /** The app's screen. On the first page tallowin shows the app's icon and name; leave `title` out there. */
  export function Page(props: PageProps): Element;
  /** A bordered section with a header from `title` and `subtitle`. */
  export function Card(props: CardProps): Element;
  /** Scrolls its children. With `follow` it keeps its end in view, as a chat does. */
  export function Scroll(props: ScrollProps): Element;
  /** Rows separated by lines. Put it in a `Card` with `padding={0}`. */
  export function List(props: ListProps): Element;
  export function Text(props: TextProps): Element;
  /** A labelled button. A screen has at most one `variant="primary"`. */
  export function Button(props: ButtonProps): Element;
  /** An icon button; its label shows as a tooltip. */
  export function IconButton(props: IconButtonProps): Element;
  /** One line of text. tallowin owns the text being typed, so keystrokes never lag. */
  export function Input(props: InputProps): Element;
  export function TextArea(props: TextAreaProps): Element;
  export function Checkbox(props: ToggleProps): Element;
  export function Switch(props: ToggleProps): Element;
  /** A pick from a list of options. */
  export function Select(props: SelectProps): Element;
  /** A pick from two to five options shown side by side. */
  export function Segmented(props: SegmentedProps): Element;
  /** A row of tabs over the open tab's content. */
  export function Tabs(props: TabsProps): Element;
  export function Tab(props: TabProps): Element;
  /** A number typed or stepped with − and +. Never use an `Input` for numbers. */
  export function NumberField(props: NumberFieldProps): Element;
  /** A value dragged along a track. */
  export function Slider(props: SliderProps): Element;
  /** A range between two thumbs. */
  export function Slider(props: RangeSliderProps): Element;
  /** A color the person picks: swatches and a free picker. Never the app's own look. */
  export function ColorPicker(props: ColorPickerProps): Element;
  /** A day from a calendar, a time, or both. */
  export function DatePicker(props: DatePickerProps): Element;
  export function Icon(props: IconProps): Element;
  export function Image(props: ImageProps): Element;
  export function Badge(props: BadgeProps): Element;
  /** A person's avatar: their initials on their color. */
  export function Avatar(props: AvatarProps): Element;
  /** An icon on a colored tile. */
  export function Tile(props: TileProps): Element;
  /** A dot of a color the person picked. */
  export function Swatch(props: SwatchProps): Element;
  export function Divider(props: DividerProps): Element;
  /** Empty room; without `size` it takes the free room. */
  export function Spacer(props: SpacerProps): Element;
  /** A watched number in its own bordered tile. Two to four in `<Box columns={3} gap={6}>`. */
  export function Stat(props: StatProps): Element;
  export function Progress(props: ProgressProps): Element;
  /** A line, area or bar chart. */
  export function Chart(props: ChartProps): Element;
  /** Rows under columns. */
  export function Table(props: TableProps): Element;
  /** Markdown text drawn with the kit. */
  export function Markdown(props: MarkdownProps): Element;
  /** Text written at length, kept as Markdown: tables, links to pages with "[[", mentions with "@". */
  export function RichTextEditor(props: RichTextEditorProps): Element;
  /** Code with line numbers and highlighting. */
  export function CodeEditor(props: CodeEditorProps): Element;
  /** Markdown beside its preview. */
  export function MarkdownEditor(props: MarkdownEditorProps): Element;
  /** A place to drop files from the file manager. tallowin refuses files over 25 MB with a sentence. */
  export function DropZone(props: DropZoneProps): Element;
  /** Shapes given as data, with pointer events and ink. Never draw zoom buttons or scroll bars for it. */
  export function Canvas(props: CanvasProps): Element;
  /** Real components the person pans and zooms. Never scale things yourself or draw zoom buttons. */
  export function Zoom(props: ZoomProps): Element;
  /** Sound played natively. Never build a player from buttons and timers. */
  export function Audio(props: AudioProps): Element;
  /** Video played natively. */
  export function Video(props: VideoProps): Element;
  /** A photo or clip taken now. It asks the person for this app itself. */
  export function Camera(props: CameraProps): Element;
  /** A voice recording. It asks the person for this app itself. */
  export function Microphone(props: MicrophoneProps): Element;
  /** Only for a decision the person makes before going on. */
  export function Dialog(props: DialogProps): Element;
  export function Popover(props: PopoverProps): Element;
  /** An item's actions, opened from its child. */
  export function Menu(props: MenuProps): Element;
  export function Tooltip(props: TooltipProps): Element;
  /** Calls `onPress` when its keys are pressed; draws nothing. */
  export function Shortcut(props: ShortcutProps): Element;
  /** A short message at the bottom of the app that goes by itself. */
  export function toast(message: string, options?: ToastOptions): void;
  /** Groups children without drawing anything. */
  export function Fragment(props: { children?: Node }): Element;

  /** A value kept while the app runs; lost when it stops. Keep what matters in tables. */
  export function useState<T>(initial: T | (() => T)): [T, (next: T | ((previous: T) => T)) => void];
  export function useState<T = undefined>(): [T | undefined, (next: T | undefined | ((previous: T | undefined) => T | undefined)) => void];
  export function useMemo<T>(make: () => T, deps: readonly unknown[]): T;
  export function useCallback<F extends (...args: any[]) => any>(callback: F, deps: readonly unknown[]): F;
  export interface Ref<T> {
    current: T;
  }
  export function useRef<T>(initial: T): Ref<T>;
  export function useRef<T = undefined>(): Ref<T | undefined>;
  /** Controls for a motion the app starts, stops and awaits. Pass them as a `Box`'s `animate`. */
  export function useMotion(): MotionControls;
  /** Runs after the tree is applied; the function it returns cleans up. */
  export function useEffect(effect: () => void | (() => void), deps?: readonly unknown[]): void;

  export type SqlValue = string | number | boolean | null;
  /** A query of the app's code: its template's fingerprint and its bound values. */
  export interface Query {
    readonly fingerprint: string;
    readonly values: SqlValue[];
  }
  /**
   * Builds a query. Values bind as parameters, never as text, and each template is one whole
   * query of fixed text: never put one together from pieces.
   * @example sql`select * from expenses where spentOn >= ${from} order by spentOn desc`
   */
  export function sql(strings: TemplateStringsArray, ...values: SqlValue[]): Query;
  /** Subscribes to rows: draws again whenever a table it reads changes, so never re-read on a timer. */
  export function useQuery<R = Record<string, SqlValue>>(query: Query): { rows: R[]; loading: boolean; error: string | null };

  /** The app's tables, filled in by `.zorv/schema.d.ts` from `schema.ts`. */
  export interface Tables {}
  export type TableName = keyof Tables & string;
  /** A row as read, with its `id` and `addedBy` (the member who added it). */
  export type Row<T extends TableName> = Tables[T] extends { row: infer R } ? R : never;
  /** The values an insert gives. */
  export type Insert<T extends TableName> = Tables[T] extends { insert: infer I } ? I : never;
  export type Json = string | number | boolean | null | Json[] | { [key: string]: Json };
  /** What a write landed as: how many rows it changed, and its commit (null when nothing changed). */
  export interface Committed {
    changes: number;
    commit: number | null;
  }
  /** One write of a batch. */
  export type BatchWrite =
    | Query
    | { insert: TableName; values: Record<string, unknown> }
    | { update: TableName; id: number; values: Record<string, unknown> }
    | { remove: TableName; id: number };
  /** The intent of a write: a short sentence in the person's language saying what it does, shown in the app's history. */
  export interface WriteOptions {
    intent?: string;
  }
  /**
   * Writes. Await each: a write the place the space lives refuses rejects with a sentence
   * for the person; catch it and show it.
   * @example await db.insert("expenses", { title, amount }, { intent: `Add ${title}` })
   */
  export const db: {
    exec(query: Query, options?: WriteOptions): Promise<Committed>;
    insert<T extends TableName>(table: T, values: Insert<T>, options?: WriteOptions): Promise<Committed>;
    update<T extends TableName>(table: T, id: number, values: Partial<Insert<T>>, options?: WriteOptions): Promise<Committed>;
    remove<T extends TableName>(table: T, id: number, options?: WriteOptions): Promise<Committed>;
    /** Lands several writes as one commit, all or none. */
    batch(writes: BatchWrite[], options?: WriteOptions): Promise<Committed>;
  };

  /** This app's events, filled in by `.zorv/events.d.ts` from `Events` in functions.ts. */
  export interface AppEvents {}
  /** The events of each used app, by id, filled in by `.zorv/events.d.ts`. */
  export interface UsedEvents {}
  /** Sends one of this app's events to the apps that use it. Values are JSON of at most 4 KB. */
  export function emit<E extends keyof AppEvents & string>(event: E, value: AppEvents[E]): void;
  /** Hears an event of a used app while this app runs. */
  export function useEvent<A extends keyof UsedEvents & string, E extends keyof UsedEvents[A] & string>(
    app: A, event: E, listener: (value: UsedEvents[A][E]) => void): void;

  /** A person of the space. */
  export interface Member {
    id: string;
    name: string;
    color: AppColor;
  }
  export interface SpaceMember extends Member {
    /** When they joined, in milliseconds since 1970. */
    joinedAt: number;
    /** When they were last in the space, in milliseconds since 1970. */
    lastSeenAt: number;
    /** They have the space open now. */
    here: boolean;
    /** This is the person. */
    you: boolean;
  }
  export type SpaceRole = "owner" | "admin" | "member" | "guest";
  /** Who asks, with their role in the space and the app roles they hold. */
  export interface Asker extends Member {
    role: SpaceRole;
    roles: string[];
  }
  /** Who is asking: in functions.ts, the member whose call this is. */
  export function member(): Asker;
  /** The people of the space, the person first. In a space on this computer it is only the person. */
  export function useMembers(): SpaceMember[];
  /** Someone else with this app open, and the state they share. */
  export interface Present<S> {
    member: Member;
    state: S;
  }
  /** Shares this app's state with the others who have it open and gives theirs. It is never kept. */
  export function usePresence<S extends Json>(state: S): Present<S>[];
  /** Sends a value to this app where others have it open. Nothing sent is kept; at most 30 sends a second of 4 KB. */
  export function send(channel: string, value: Json): void;
  /** Hears what `send` sends on a channel. */
  export function useChannel(channel: string, listener: (value: Json, from: Member) => void): void;
  /** Shows the open panel from an event handler, before any await, and resolves with the picked files. */
  export function pickFile(options?: { accept?: string[]; multiple?: boolean }): Promise<FileRef[]>;

  /** The kind of a page parameter; "?" makes it optional. */
  export type PageParam = "number" | "string" | "boolean" | "number?" | "string?" | "boolean?";
  /** A page component, or one with its params. */
  export type PageDefinition = ((props: any) => Node) | { page: (props: any) => Node; params: Record<string, PageParam> };
  export interface PagesOptions {
    /** The component that stays while pages change, such as a sidebar; it places the page shown. */
    frame?: (props: FrameProps) => Node;
  }
  /** What the frame is given: the page shown with its params, as `children`, and `pageWith` to pass shared props. */
  export type FrameProps = {
    page: string;
    params: Record<string, string | number | boolean>;
    children: Node;
    pageWith(shared: Record<string, unknown>): Node;
  };
  /** Declares the app's pages as the default export of app.tsx; the first is where the app opens. */
  export function definePages(pages: Record<string, PageDefinition>, options?: PagesOptions): () => Node;
  /** This app's pages, filled in by `.zorv/pages.d.ts`. */
  export interface AppPages {}
  /** The used apps' pages by id, filled in by `.zorv/pages.d.ts`. */
  export interface UsedPages {}
  export interface NavigateOptions {
    /** Replaces the page shown instead of adding a visit. */
    replace?: boolean;
  }
  /** Moves to a page of this app. The title bar's trail is visit history, never a hierarchy. */
  export function navigate<P extends keyof AppPages & string>(page: P, params?: AppPages[P], options?: NavigateOptions): void;
  /** Goes back one page in visit history. */
  export function goBack(): void;
  /** Opens a used app where the person left it. */
  export function openApp<A extends keyof UsedPages & string>(app: A): void;
  /** Opens a used app at one of its pages. */
  export function openApp<A extends keyof UsedPages & string, P extends keyof UsedPages[A] & string>(
    app: A, page: P, params?: UsedPages[A][P]): void;

  /** A document laid out as paper or PDF. */
  export interface PaperDocument {
    title: string;
    markdown: string;
  }
  export type SaveFileOptions = { name: string } & (
    | { text: string; bytes?: never; file?: never; document?: never }
    | { bytes: Uint8Array; text?: never; file?: never; document?: never }
    | { file: FileRef; text?: never; bytes?: never; document?: never }
    | { document: PaperDocument; text?: never; bytes?: never; file?: never });
  /** The save panel, from something the person did. Resolves false when they cancelled. */
  export function saveFile(options: SaveFileOptions): Promise<boolean>;
  /** The print panel, from something the person did. */
  export function print(document: PaperDocument): Promise<void>;
  /** Puts text on the clipboard, from something the person did. */
  export function copy(text: string): Promise<void>;
  /** Opens an http or https address in the browser, from something the person did. */
  export function openLink(url: string): void;
  /** A count on the app's tile (99+ past 99), true for a dot, 0, false or null to clear. */
  export function setBadge(badge: number | boolean | null): void;
  /** A notification under the app's name. The person allows notifications once per app. */
  export function notify(title: string, options?: { body?: string }): void;
  /** A small value kept across restarts, used like `useState`. Records go in tables. */
  export function useStored<T extends Json>(key: string, initial: T): [T, (next: T) => void];

  /** Formatting in the person's language. There is no Intl. */
  export const format: {
    /** Money from integer minor units: format.money(1200, "JPY"). */
    money(amount: number, currency: string): string;
    number(value: number): string;
    /** A day or moment: styles "short" (the default), "long" and "time", in another zone by its IANA name. */
    date(value: string | Date, style?: "short" | "long" | "time", options?: { timeZone?: string }): string;
    /** "5 minutes ago", "in 2 days". */
    relative(value: string | Date): string;
    /** The names of the week's days, starting on the person's first day. */
    weekdays(): string[];
  };
}

declare module "zorv/jsx-runtime" {
  export {};
  import type { Element, Node } from "zorv";
  export namespace JSX {
    type Element = import("zorv").Element;
    type ElementType = (props: any) => Node;
    interface ElementChildrenAttribute {
      children: {};
    }
    interface IntrinsicAttributes {
      key?: string | number;
    }
    /** Empty: there are no HTML elements. */
    interface IntrinsicElements {}
  }
  export function jsx(type: (props: any) => Node, props: unknown, key?: string | number): Element;
  export function jsxs(type: (props: any) => Node, props: unknown, key?: string | number): Element;
  export function Fragment(props: { children?: Node }): Element;
}

// The layout's parts: only the default-layout app imports them.
declare module "zorv/layout" {
  export {};
  import type { AppColor, IconName, Node, Element } from "zorv";
  export interface SpaceInfo {
    id: string;
    name: string;
    letter: string;
    color: AppColor;
    /** Where the space lives, in words, as the sidebar's header says it: "Private, on this computer", "Shared, in tallowin cloud"… */
    reach: string;
  }
  export interface AppInfo {
    id: string;
    name: string;
    icon: IconName;
    color: AppColor;
    description: string;
    open: boolean;
  }
  export interface ConversationInfo {
    id: string;
    title: string;
    icon: IconName;
    color: AppColor;
    open: boolean;
    busy: boolean;
    /** When it last changed, in milliseconds since 1970. */
    updatedAt: number;
  }
  export function useSpace(): SpaceInfo;
  /** The space's apps the person uses, in their order. */
  export function useApps(): AppInfo[];
  /** Chat's conversations, newest first. */
  export function useConversations(): ConversationInfo[];
  export function openApp(id: string): void;
  export function openConversation(id: string): void;
  export function openSettings(): void;
  /** Puts the caret in the ask bar. */
  export function focusAsk(): void;
  /** The sidebar column, folding away with Ctrl+\. */
  export function Sidebar(props: { children?: Node }): Element;
  /** Where the open app, Chat, the space home and Settings draw. Always keep it. */
  export function AppArea(props: {}): Element;
  /** The space's name and where it lives. */
  export function SpaceHeader(props: {}): Element;
  export function AskBar(props: {}): Element;
  /** Home and Chat. */
  export function StandardMenu(props: {}): Element;
  /** The app list with a +. Always keep it. */
  export function AppList(props: {}): Element;
  /** The Settings row. Always keep it. */
  export function SettingsLink(props: {}): Element;
  /** A group of rows under a muted heading. */
  export function SidebarSection(props: { title: string; children?: Node }): Element;
  /** A row like an app row. */
  export function SidebarItem(props: { label: string; icon?: IconName; color?: AppColor; selected?: boolean; onPress?: () => void }): Element;
}

// The builders of schema.ts, which tallowin reads on its own: app code never imports them.
declare module "zorv/schema" {
  export {};
  export interface Column<T> {
    readonly __value: T;
    optional(): Column<T | null>;
    default(value: T): Column<T>;
    /** Renames the column and keeps its values. */
    was(name: string): Column<T>;
  }
  export interface TextColumn<T = string> extends Column<T> {
    /** Found by the search of the app and the ask bar. */
    searchable(): TextColumn<T>;
    optional(): TextColumn<T | null>;
    default(value: T): TextColumn<T>;
    was(name: string): TextColumn<T>;
  }
  /** The members who hold an app role declared in app.json; the space's owner holds every one. */
  export interface Role {
    readonly role: string;
  }
  export function role(name: string): Role;
  /** The rows whose column matches a row of another of this app's tables that names the member. */
  export interface Through {
    readonly through: string;
  }
  export function through(table: string, column: string, memberColumn?: string): Through;
  /** Who may see or change rows. */
  export type Rule = "everyone" | "own" | Role | Through;
  export interface Table<C> {
    readonly columns: C;
    /** Renames the table and keeps its rows. */
    was(name: string): Table<C>;
    access(rules: { read?: Rule | Rule[]; write?: Rule | Rule[] | "functions" }): Table<C>;
  }
  /** A table. Every table also gets `id` and `addedBy`, set by tallowin. */
  export function table<C extends Record<string, Column<any>>>(name: string, columns: C): Table<C>;
  export function text(): TextColumn;
  export function integer(): Column<number>;
  export function real(): Column<number>;
  export function boolean(): Column<boolean>;
  /** A day as "YYYY-MM-DD"; the default "today". */
  export function date(): Column<string>;
  /** An ISO moment; the default "now". */
  export function datetime(): Column<string>;
  /** Money in the currency's minor units. */
  export function money(currency: string): Column<number>;
  export function json<T = unknown>(): Column<T>;
  /** A kept file; no default. */
  export function file(): Column<import("zorv").FileRef>;
  /** A color the person picked, as "#RRGGBB" in capitals. */
  export function color(): Column<import("zorv").HexColor>;
}

declare namespace JSX {
  type Element = import("zorv").Element;
}
