// The kit: every element an app draws comes from "zorv". There are no HTML elements and
// no CSS; looks come from props whose values are theme tokens, so an app follows the
// person's theme, light or dark. This file is written by tallowin: editing it changes
// nothing. Search it for the names you need; each doc comment says how to use its name.

/** Calls `callback` once after `ms` milliseconds. Start timers in `useEffect` and clear them in its cleanup. */
declare function setTimeout(callback: () => void, ms?: number): number;
/** Calls `callback` every `ms` milliseconds, at least 50. Start it in `useEffect` and clear it in its cleanup. */
declare function setInterval(callback: () => void, ms: number): number;
/** Stops a timer that `setTimeout` started, by the number it gave. */
declare function clearTimeout(id: number | undefined): void;
/** Stops a timer that `setInterval` started, by the number it gave. */
declare function clearInterval(id: number | undefined): void;
/** Logs for you while you build: `log`, `info`, `debug`, `warn` and `error`. Logs never reach the person and are not kept. */
declare const console: {
  log(...values: unknown[]): void;
  info(...values: unknown[]): void;
  debug(...values: unknown[]): void;
  warn(...values: unknown[]): void;
  error(...values: unknown[]): void;
};

declare module "zorv" {
  export {};

  /** What JSX gives: an opaque kit element. Components return elements; they are never read or changed. */
  export interface Element {
    readonly __zorvElement: true;
  }
  /**
   * What a component returns: an element, text, a number, a boolean, null, undefined or a list
   * of nodes. null, undefined and booleans draw nothing, so `{done && <Badge label="Done" />}` works.
   */
  export type Node = Element | string | number | boolean | null | undefined | Node[];
  /** The children of `Text`, `Button` and `Badge`: text and numbers only, never elements. */
  export type TextNode = string | number | boolean | null | undefined | TextNode[];

  /**
   * The spacing scale: steps 0 to 12 mean 0, 2, 4, 6, 8, 10, 12, 14, 16, 20, 24, 32 and 40 px.
   * `gap={6}` is 12 px and `padding={8}` is 16 px. There are no other sizes of room.
   */
  export type Step = 0 | 1 | 2 | 3 | 4 | 5 | 6 | 7 | 8 | 9 | 10 | 11 | 12;
  /** The names of the kit's icons, for `Icon`, `Tile`, `Button` and every `icon` prop. Use no other names. */
  export type IconName =@ICON_NAMES@;
  /**
   * The app colors. An app has one, chosen as `color` in `app.json`; the "app" tones and
   * backgrounds use it, so that the app's own mark follows the person's theme.
   */
  export type AppColor =@APP_COLORS@;
  /**
   * The text colors of the theme: "ink" for text (the default), "ink2" a step quieter, "muted"
   * and "faint" for what matters less; "accent", "ok", "warn", "bad" and "blue" for meaning;
   * "app" the app's color; "on-accent" text on an "accent" or "app" background.
   */
  export type TextTone = "ink" | "ink2" | "muted" | "faint" | "accent" | "ok" | "warn" | "bad" | "blue" | "app" | "on-accent";
  /** The tones of a `Badge`: "neutral" (the default), "accent", "ok", "warn", "bad" and "blue". */
  export type BadgeTone = "neutral" | "accent" | "ok" | "warn" | "bad" | "blue";
  /**
   * The surfaces of the theme, for `bg`: "panel", "raised" and "sunk" for planes; "accent" and
   * the "-soft" tints for meaning; "code" for code; "app" and "app-soft" the app's own color.
   */
  export type Background =
    | "panel" | "raised" | "sunk" | "accent" | "accent-soft" | "ok-soft" | "warn-soft" | "bad-soft" | "blue-soft"
    | "code" | "app" | "app-soft";
  /** Corner radii of the theme, from "none" to "full" (a pill or a circle). */
  export type Radius = "none" | "sm" | "md" | "lg" | "xl" | "full";
  /** How a button looks: "primary" (at most one a screen), "secondary" (the default), "ghost" or "danger". */
  export type ButtonVariant = "primary" | "secondary" | "ghost" | "danger";
  /** Button sizes: "sm", "md" (the default) and "lg". */
  export type ButtonSize = "sm" | "md" | "lg";
  /** A size: a number of px, "fill" for the free room, or "auto" for the content's own size. */
  export type Size = number | "fill" | "auto";

  /**
   * How `Box`, `Card`, `Scroll`, `List` and `Page` lay out their children. Room is given in
   * steps of the spacing scale, never in px.
   * @example <Box direction="row" gap={4} align="center" padding={6} bg="raised" radius="md" border>…</Box>
   */
  export interface LayoutProps {
    /** "column" (the default) stacks the children; "row" sets them side by side. */
    direction?: "row" | "column";
    /** Room between children, a step from 0 to 12. */
    gap?: Step;
    /** Room inside the edges on every side; `paddingX`, `paddingY` and each side override it. */
    padding?: Step;
    /** Room inside the left and right edges. */
    paddingX?: Step;
    /** Room inside the top and bottom edges. */
    paddingY?: Step;
    /** Room inside the top edge. */
    paddingTop?: Step;
    /** Room inside the right edge. */
    paddingRight?: Step;
    /** Room inside the bottom edge. */
    paddingBottom?: Step;
    /** Room inside the left edge. */
    paddingLeft?: Step;
    /** Cross-axis placement of the children. */
    align?: "start" | "center" | "end" | "stretch" | "baseline";
    /** Main-axis placement of the children: "between" spreads them to the edges. */
    justify?: "start" | "center" | "end" | "between" | "around";
    /** Children that do not fit go on to the next line. */
    wrap?: boolean;
    /** Takes the free room of its parent; a number weighs it against siblings. */
    grow?: boolean | number;
    /** Whether it gives up room when its parent is too small. */
    shrink?: boolean;
    /** Its width: px, "fill" or "auto". */
    width?: Size;
    /** Its height: px, "fill" or "auto". */
    height?: Size;
    /** The least width, in px. */
    minWidth?: number;
    /** The most width, in px: keeps text at a readable measure. */
    maxWidth?: number;
    /** The least height, in px. */
    minHeight?: number;
    /** The most height, in px. */
    maxHeight?: number;
    /** Lays children out in this many equal columns, as a grid: `columns={7}` for the days of a week. */
    columns?: number;
    /** The surface drawn behind it. */
    bg?: Background;
    /** Draws a line around it. */
    border?: boolean;
    /** Rounds its corners. */
    radius?: Radius;
    /** Draws a panel's shadow under the box. */
    shadow?: boolean;
    /** Makes the whole box pressable, as a row or a card that opens something. */
    onPress?: () => void;
  }

  /** The modifier keys held. `command` is the primary modifier, the Ctrl key on this computer. */
  export interface Keys {
    /** Shift is held. */
    shift: boolean;
    /** Alt is held. */
    alt: boolean;
    /** The primary modifier is held. */
    command: boolean;
    /** A second control key is held; on this computer it is always false, since Ctrl is `command`. */
    control: boolean;
  }
  /** The pointer on a `Box`, in px from its top-left corner, with the box's size, the button and the keys. */
  export interface Pointer {
    /** Across from the box's left edge, in px. */
    x: number;
    /** Down from the box's top edge, in px. */
    y: number;
    /** The box's width, in px. */
    width: number;
    /** The box's height, in px. */
    height: number;
    /** The button pressed; null for none, and for the back and forward buttons. */
    button: "left" | "right" | "middle" | null;
    /** The modifier keys held. */
    keys: Keys;
  }
  /** A wheel or two-finger scroll over a `Box`: the position and size as for `Pointer`, the distance moved in `dx` and `dy`, and the keys. */
  export interface Wheel {
    /** Across from the box's left edge, in px. */
    x: number;
    /** Down from the box's top edge, in px. */
    y: number;
    /** The box's width, in px. */
    width: number;
    /** The box's height, in px. */
    height: number;
    /** How far it scrolled across, in px. */
    dx: number;
    /** How far it scrolled down, in px. */
    dy: number;
    /** The modifier keys held. */
    keys: Keys;
  }
  /**
   * Pointer handlers of a `Box`: `onPointerDown`, `onPointerMove`, `onPointerUp`, `onPointerEnter`,
   * `onPointerLeave` and `onWheel`. A handler runs at most once a frame, with the latest pointer.
   */
  export interface PointerProps {
    /** A button went down over the box. */
    onPointerDown?: (pointer: Pointer) => void;
    /** The pointer moved over the box. */
    onPointerMove?: (pointer: Pointer) => void;
    /** The button pressed on the box came up. */
    onPointerUp?: (pointer: Pointer) => void;
    /** The pointer came over the box. */
    onPointerEnter?: (pointer: Pointer) => void;
    /** The pointer left the box. */
    onPointerLeave?: (pointer: Pointer) => void;
    /** The wheel turned, or two fingers scrolled, over the box. */
    onWheel?: (wheel: Wheel) => void;
  }

  /**
   * A tween curve: "linear", "ease", "ease-in", "ease-out", "ease-in-out", a cubic Bézier of
   * four numbers such as `[0.2, 0, 0, 1]`, or steps such as `{ steps: 4 }`.
   */
  export type Ease =
    | "linear" | "ease" | "ease-in" | "ease-out" | "ease-in-out"
    | [number, number, number, number]
    | { steps: number; position?: "start" | "end" };
  /**
   * A named motion: "smooth" is the default spring, settling without overshoot in about 350 ms;
   * "snappy" is quicker, "bouncy" overshoots a little; the five curve names are tweens.
   */
  export type MotionPreset = "smooth" | "snappy" | "bouncy" | "linear" | "ease" | "ease-in" | "ease-out" | "ease-in-out";
  /** When a motion starts and how often it plays: `delay`, `repeat`, `repeatType` and `essential`. */
  export interface MotionTiming {
    /** Milliseconds before it starts. */
    delay?: number;
    /** How many more times it plays, or "forever". */
    repeat?: number | "forever";
    /** "loop" starts each time from the beginning; "reverse" plays back and forth. */
    repeatType?: "loop" | "reverse";
    /** Keeps the motion when the person asked for reduced motion. Only for motion that carries meaning. */
    essential?: boolean;
  }
  /** A motion along a curve for a fixed time: `type`, `duration`, `ease` and `times`. */
  export interface Tween extends MotionTiming {
    /** Always "tween". */
    type: "tween";
    /** Milliseconds. */
    duration?: number;
    /** The curve. */
    ease?: Ease;
    /** Where each keyframe falls, from 0 to 1. */
    times?: number[];
  }
  /** A motion of a spring, which settles by itself: `type`, `stiffness`, `damping`, `mass` and `velocity`. */
  export interface SpringMotion extends MotionTiming {
    /** Always "spring". */
    type: "spring";
    /** How hard the spring pulls: higher is quicker. */
    stiffness?: number;
    /** How much it is held back: lower overshoots more. */
    damping?: number;
    /** How heavy the moved thing is: higher is slower. */
    mass?: number;
    /** The speed it starts with, such as the speed a drag let go with. */
    velocity?: number;
  }
  /** The values a `Box` moves: "x", "y", "opacity", "bg", "radius" and "shadow". */
  export type MotionKey = "x" | "y" | "opacity" | "bg" | "radius" | "shadow";
  /**
   * How values move: a preset, or a tween or spring, with overrides per key (also for "layout").
   * Keep the default unless a motion needs its own.
   * @example transition={{ type: "spring", stiffness: 300, opacity: "linear" }}
   */
  export type Transition =
    | MotionPreset
    | ((Tween | SpringMotion) & { [key in MotionKey | "layout"]?: MotionPreset | Tween | SpringMotion });
  /**
   * Values a `Box` moves to: `x`, `y`, `opacity`, `bg`, `radius` and `shadow`, with the
   * `transition` that takes it there. A list is keyframes.
   * @example animate={{ x: open ? 0 : -240, opacity: open ? 1 : 0 }}
   */
  export interface Motion {
    /** Moves it across from where the layout put it, in px. */
    x?: number | number[];
    /** Moves it down from where the layout put it, in px. */
    y?: number | number[];
    /** From 0 (unseen) to 1. */
    opacity?: number | number[];
    /** The surface behind it. */
    bg?: Background | Background[];
    /** Its corners. */
    radius?: Radius | Radius[];
    /** true is a panel's shadow; "lifted" is a card held above the others. */
    shadow?: boolean | "lifted";
    /** How it gets there. */
    transition?: Transition;
  }
  /** What `useMotion` gives: `start` moves to values and resolves when they settle, `stop` stops where it is. */
  export interface MotionControls {
    /** Moves to the values and resolves when they settle. */
    start(to: Motion): Promise<void>;
    /** Stops the motion where it is. */
    stop(): void;
  }
  /**
   * Motion of a `Box`, drawn natively every frame: `animate`, `enter`, `exit`, `transition`,
   * `stagger`, `layout`, `layoutId` and `onMotionEnd`. The app does not draw again while it moves.
   * @example <Box key={row.id} enter={{ opacity: 0, y: 8 }} exit={{ opacity: 0 }} layout>…</Box>
   */
  export interface MotionProps {
    /** The values it moves to whenever they change, or the controls of `useMotion`. */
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
    /** The motion settled. */
    onMotionEnd?: () => void;
  }

  /** Where a dragged box was let go: `x` and `y` moved, the speed `vx` and `vy`, and whether it was `dropped` on a box that took it. */
  export interface DragEnd {
    /** How far it moved across, in px. */
    x: number;
    /** How far it moved down, in px. */
    y: number;
    /** Its speed across when let go, in px a second. */
    vx: number;
    /** Its speed down when let go, in px a second. */
    vy: number;
    /** A box that accepts its kind took it. */
    dropped: boolean;
  }
  /** What is carried in drag and drop: an `id`, a `kind` that boxes accept, and any `data`. */
  export interface DragItem {
    /** Names the thing carried, such as a row's id. */
    id: string;
    /** What sort of thing it is; a box takes the kinds in its `accepts`. */
    kind: string;
    /** Anything more the box it lands on needs. */
    data?: Json;
  }
  /**
   * A thing dropped on a `Box` that accepts its kind: its `id`, `kind` and `data`, the `index`
   * it landed at, the `fromIndex` it left, and `fromApp` when it came from another app.
   */
  export interface Drop {
    /** The carried item's id. */
    id: string;
    /** The carried item's kind. */
    kind: string;
    /** The carried item's data. */
    data?: Json;
    /** Where among the children it landed. */
    index: number;
    /** Where it was among the same box's children, or null when it came from another box. */
    fromIndex: number | null;
    /** The id of the app whose box it came from. */
    fromApp: string | null;
  }
  /** The look of a box while it is carried: a motion's values, and a `scale`. */
  export interface Lift extends Motion {
    /** How much larger it shows while carried, such as 1.04. */
    scale?: number;
  }
  /**
   * Dragging a `Box`, and dropping things on it: `drag`, `onDragStart`, `onDragEnd`, `dragItem`,
   * `lift`, `accepts`, `landing` and `onDrop`.
   * @example <Box dragItem={{ id: String(card.id), kind: "card" }}>…</Box>
   * <Box accepts="card" onDrop={(drop) => move(drop.id, drop.index)}>…</Box>
   */
  export interface DragProps {
    /** Lets the person drag the box: along "x", "y", or both (true). */
    drag?: boolean | "x" | "y";
    /** The person started dragging it. */
    onDragStart?: () => void;
    /** The person let it go. */
    onDragEnd?: (end: DragEnd) => void;
    /** What the box carries to other boxes. */
    dragItem?: DragItem;
    /** How it looks while it is carried. */
    lift?: Lift;
    /** The kinds of items this box takes. */
    accepts?: string | string[];
    /** How the place where an item would land is shown. */
    landing?: "line" | "box";
    /** An item of a kind it accepts was dropped on it. Write the change here. */
    onDrop?: (drop: Drop) => void;
  }

  /** What `onPaste` hears: the `text` pasted, or null, and the `files`, which tallowin has kept. */
  export interface Pasted {
    /** The text, or null when only files were pasted. */
    text: string | null;
    /** Pictures and other files, kept as a `file()` column holds them. */
    files: FileRef[];
  }
  /**
   * The props of a `Box`: layout, pointer, motion and drag props, plus `focusable`, `autoFocus`,
   * `onKeyDown`, `onKeyUp`, `onPaste` and `children`.
   */
  export interface BoxProps extends LayoutProps, PointerProps, MotionProps, DragProps {
    /** The box can take the keyboard focus, so that it hears keys. */
    focusable?: boolean;
    /** Takes the focus when it appears. */
    autoFocus?: boolean;
    /** A key went down while the box had the focus. The box keeps it: it goes no further. */
    onKeyDown?: (key: KeyEvent) => boolean | void;
    /** A key came up while the box had the focus. */
    onKeyUp?: (key: KeyEvent) => boolean | void;
    /** The person pasted into this box. */
    onPaste?: (pasted: Pasted) => void;
    /** What it lays out. */
    children?: Node;
  }
  /** The props of a `Page`: `title`, `subtitle` and `children`. */
  export interface PageProps {
    /** Left out on the first page: tallowin shows the app's icon and name there. */
    title?: string;
    /** A quieter line under the title. */
    subtitle?: string;
    /** The page's content. */
    children?: Node;
  }
  /** The props of a `Card`: `title`, `subtitle` and `children`; keep `padding` and `gap` at their defaults but for a `List`. */
  export interface CardProps {
    /** The card's heading. */
    title?: string;
    /** A quieter line under the title. */
    subtitle?: string;
    /** `padding={0}` lets a `List`'s rows reach the card's edges. */
    padding?: Step;
    /** Room between the card's children. */
    gap?: Step;
    /** The card's content. */
    children?: Node;
  }
  /** The props of a `Scroll`: layout props, `follow`, `onFollow` and `children`. */
  export interface ScrollProps extends LayoutProps {
    /** Keeps the end in view as content grows, as a chat does. */
    follow?: boolean;
    /** Whether the end is followed now: false once the person scrolled away. */
    onFollow?: (following: boolean) => void;
    /** What scrolls. */
    children?: Node;
  }
  /** A part of a Zoom's content, in px at actual size from its top-left. */
  export interface ZoomView {
    /** Across from the content's left edge. */
    x: number;
    /** Down from the content's top edge. */
    y: number;
    /** How much of the content's width is shown. */
    width: number;
    /** How much of the content's height is shown. */
    height: number;
  }
  /** What a Zoom shows, and how far it is zoomed (1 is actual size). */
  export interface ZoomShown extends ZoomView {
    /** 2 shows the content at twice its size. */
    zoom: number;
  }
  /** The props of a `Zoom`: `view`, `onView`, `still` and `children`. */
  export interface ZoomProps {
    /** The part shown, or "fit" for all of the content. Leave it out and tallowin keeps it. */
    view?: ZoomView | "fit";
    /** The person panned or zoomed; keep `shown` to come back to it. */
    onView?: (shown: ZoomShown) => void;
    /** Stops the person panning and zooming for now. */
    still?: boolean;
    /** Ordinary kit components, which the person pans and zooms. */
    children?: Node;
  }
  /** The props of a `List`: its `children`, one row each. */
  export interface ListProps {
    /** The rows, each usually a `Box direction="row"`. */
    children?: Node;
  }
  /**
   * The props of a `Text`: `variant`, `tone`, `weight`, `align`, `truncate`, `lines`, `mono`,
   * `numeric` and `children`.
   * @example <Text variant="caption" tone="muted">Updated {format.relative(row.editedAt)}</Text>
   */
  export interface TextProps {
    /** Its size and role: "body" (the default), "display" and "title" for large figures and headings, "small" and "caption" for details. */
    variant?: "title" | "heading" | "body" | "small" | "caption" | "display";
    /** Its color; "ink" when left out. */
    tone?: TextTone;
    /** How heavy it is. */
    weight?: "regular" | "medium" | "semibold" | "bold";
    /** Where its lines sit. */
    align?: "start" | "center" | "end";
    /** One line, cut with an ellipsis. */
    truncate?: boolean;
    /** At most this many lines. */
    lines?: number;
    /** A fixed-width face, for codes and ids. */
    mono?: boolean;
    /** Figures of equal width, for numbers in columns. */
    numeric?: boolean;
    /** The text. */
    children?: TextNode;
  }
  /** Either a `label` and no children, or text children and no `label`. */
  type Labeled = { label: string; children?: never } | { label?: never; children: TextNode };
  /**
   * The props of a `Button`: a `label` or text children, `icon`, `variant`, `size`, `disabled`
   * and `onPress`.
   * @example <Button label="Add" icon="plus" variant="primary" onPress={add} />
   */
  export type ButtonProps = Labeled & {
    /** An icon before the label. */
    icon?: IconName;
    /** "secondary" when left out; at most one "primary" a screen. */
    variant?: ButtonVariant;
    /** "md" when left out. */
    size?: ButtonSize;
    /** Shows it dimmed and stops presses. */
    disabled?: boolean;
    /** The person pressed it. */
    onPress?: () => void;
  };
  /** The props of an `IconButton`: `icon`, `label`, `variant`, `size` and `onPress`. */
  export interface IconButtonProps {
    /** What it shows. */
    icon: IconName;
    /** Shown as a tooltip and read by assistive tools. */
    label: string;
    /** "ghost" when left out. */
    variant?: ButtonVariant;
    /** "md" when left out. */
    size?: ButtonSize;
    /** The person pressed it. */
    onPress?: () => void;
  }
  /**
   * One item a field offers after a trigger such as "@": its `label`, the `value` the app gets
   * back, an `icon`, a `detail` line and the `text` put in the field.
   */
  export interface Suggestion {
    /** What the menu shows. */
    label: string;
    /** What `onSuggestion` gets back, such as a member's id. */
    value: string;
    /** An icon before the label. */
    icon?: IconName;
    /** A quieter second line. */
    detail?: string;
    /** The text put in the field; `label` when left out. */
    text?: string;
  }
  /**
   * What a field offers after one trigger: the `trigger` text and its `items`. tallowin draws the
   * menu.
   * @example suggestions={[{ trigger: "@", items: members.map((m) => ({ label: m.name, value: m.id })) }]}
   */
  export interface SuggestionList {
    /** The text that opens the menu, such as "@" or "#". */
    trigger: string;
    /** What it offers. */
    items: Suggestion[];
  }
  /** The suggestion the person picked: the `trigger` it came after, its `value` and its `label`. */
  export interface PickedSuggestion {
    /** The trigger of its list. */
    trigger: string;
    /** The picked item's value. */
    value: string;
    /** The picked item's label. */
    label: string;
  }
  /**
   * The props of an `Input`: `value`, `placeholder`, `label`, `type`, `disabled`, `width`,
   * `suggestions`, `onSuggestion`, `onChange` and `onSubmit`.
   * @example <Input value={title} placeholder="New item" onChange={setTitle} onSubmit={add} />
   */
  export interface InputProps {
    /** The text shown; keep it in state and set it in `onChange`. */
    value: string;
    /** Shown muted while the field is empty. */
    placeholder?: string;
    /** A label above the field. */
    label?: string;
    /** "text" when left out; "password" hides what is typed. For numbers use a `NumberField`. */
    type?: "text" | "email" | "password" | "search" | "url";
    /** Shows it dimmed and stops typing. */
    disabled?: boolean;
    /** Its width: px, "fill" or "auto". */
    width?: Size;
    /** What the field offers after each trigger, drawn by tallowin as a menu. */
    suggestions?: SuggestionList[];
    /** The person picked a suggestion; tallowin has put its text in the field. */
    onSuggestion?: (picked: PickedSuggestion) => void;
    /** The text changed. */
    onChange?: (value: string) => void;
    /** Return was pressed. */
    onSubmit?: (value: string) => void;
  }
  /** The props of a `TextArea`: as `InputProps` with `rows`, and `shared`, `onSelect` and `cursors` for shared text. */
  export interface TextAreaProps extends Omit<InputProps, "type"> {
    /** How many lines tall it is. */
    rows?: number;
    /** A cell several members write at once. */
    shared?: SharedText;
    /** The person's caret or selection moved. */
    onSelect?: (selection: TextSelection) => void;
    /** The carets of the others writing the same text. */
    cursors?: EditorCursor[];
  }
  /** The props of a `Checkbox` and a `Switch`: `checked`, `label`, `disabled` and `onChange`. */
  export interface ToggleProps {
    /** Whether it is on. */
    checked: boolean;
    /** Text beside it. */
    label?: string;
    /** Shows it dimmed and stops presses. */
    disabled?: boolean;
    /** The person toggled it. */
    onChange?: (checked: boolean) => void;
  }
  /** One option of a `Select`: the `value` the app gets and the `label` the person sees. */
  export interface SelectOption {
    /** What `onChange` gets. */
    value: string;
    /** What the person sees. */
    label: string;
  }
  /** The props of a `Select`: `value`, `options`, `placeholder`, `label`, `width`, `disabled` and `onChange`. */
  export interface SelectProps {
    /** The picked option's value, or null for none yet. */
    value: string | null;
    /** What it offers, in order. */
    options: SelectOption[];
    /** Shown while nothing is picked. */
    placeholder?: string;
    /** A label above it. */
    label?: string;
    /** Its width: px, "fill" or "auto". */
    width?: Size;
    /** Shows it dimmed and stops picks. */
    disabled?: boolean;
    /** The person picked an option. */
    onChange?: (value: string) => void;
  }
  /** One option of a `Segmented`: its `value`, and a `label`, an `icon` or both. */
  export interface SegmentedOption {
    /** What `onChange` gets. */
    value: string;
    /** What the segment says. */
    label?: string;
    /** What the segment shows. */
    icon?: IconName;
  }
  /** The props of a `Segmented`: `value`, `options`, `disabled` and `onChange`. */
  export interface SegmentedProps {
    /** The chosen option's value. */
    value: string;
    /** Two to five options. */
    options: SegmentedOption[];
    /** Shows it dimmed and stops picks. */
    disabled?: boolean;
    /** The person chose an option. */
    onChange?: (value: string) => void;
  }
  /**
   * The props of `Tabs`: `value`, `onChange` and the `Tab` children.
   * @example <Tabs value={tab} onChange={setTab}><Tab label="Open" value="open">…</Tab><Tab label="Done" value="done">…</Tab></Tabs>
   */
  export interface TabsProps {
    /** The open tab's value. */
    value: string;
    /** The person opened another tab. */
    onChange?: (value: string) => void;
    /** The `Tab`s. */
    children?: Node;
  }
  /** The props of a `Tab`: `label`, `value`, `icon`, and the `children` drawn while it is open. */
  export interface TabProps {
    /** What the tab says. */
    label: string;
    /** What `Tabs` names it by. */
    value: string;
    /** An icon before the label. */
    icon?: IconName;
    /** Its content, drawn while the tab is open. */
    children?: Node;
  }
  /**
   * The props of a `NumberField`: `value` (a number or null), `min`, `max`, `step`, `placeholder`,
   * `label`, `disabled`, `width` and `onChange`.
   */
  export interface NumberFieldProps {
    /** The number shown, or null for an empty field. */
    value: number | null;
    /** The least number it takes. */
    min?: number;
    /** The most number it takes. */
    max?: number;
    /** How much − and + change it. */
    step?: number;
    /** Shown muted while it is empty. */
    placeholder?: string;
    /** A label above it. */
    label?: string;
    /** Shows it dimmed and stops typing. */
    disabled?: boolean;
    /** Its width: px, "fill" or "auto". */
    width?: Size;
    /** The number changed; null when the person emptied the field. */
    onChange?: (value: number | null) => void;
  }
  /**
   * The props of a `Slider` of one value: `value`, `min`, `max`, `step`, `label`, `disabled`,
   * `onChange` and `onCommit`.
   * @example <Slider value={volume} max={100} onChange={setVolume} onCommit={keepVolume} />
   */
  export interface SliderProps {
    /** Where the thumb is. */
    value: number;
    /** The start of the track; 0 when left out. */
    min?: number;
    /** The end of the track; 100 when left out. */
    max?: number;
    /** The values snap to steps of this size. */
    step?: number;
    /** A label above it. */
    label?: string;
    /** Shows it dimmed and stops drags. */
    disabled?: boolean;
    /** The value changed while the person drags; keep it in state. */
    onChange?: (value: number) => void;
    /** The person let go. */
    onCommit?: (value: number) => void;
  }
  /** The props of a `Slider` of a range between two thumbs: as `SliderProps`, with two values. */
  export interface RangeSliderProps {
    /** Where the two thumbs are, the lower first. */
    value: [number, number];
    /** The start of the track; 0 when left out. */
    min?: number;
    /** The end of the track; 100 when left out. */
    max?: number;
    /** The values snap to steps of this size. */
    step?: number;
    /** A label above it. */
    label?: string;
    /** Shows it dimmed and stops drags. */
    disabled?: boolean;
    /** The range changed while the person drags. */
    onChange?: (value: [number, number]) => void;
    /** The person let go. */
    onCommit?: (value: [number, number]) => void;
  }
  /** A color the person picked, written "#RRGGBB" (`#${string}` to the type checker). Keep it in a `color()` column. */
  export type HexColor = `#${string}`;
  /** The props of a `ColorPicker`: `value`, `swatches`, `label`, `disabled`, `onChange` and `onCommit`. */
  export interface ColorPickerProps {
    /** The picked color, or null for none yet. */
    value: HexColor | null;
    /** The colors offered first; tallowin offers its own when left out. */
    swatches?: HexColor[];
    /** A label above it. */
    label?: string;
    /** Shows it dimmed and stops picks. */
    disabled?: boolean;
    /** The color changed while the person picks. */
    onChange?: (value: HexColor) => void;
    /** The person settled on a color: a good time to write it. */
    onCommit?: (value: HexColor) => void;
  }
  /**
   * The props of a `DatePicker`: `type`, `value`, `min`, `max`, `timeZone`, `placeholder`, `label`,
   * `disabled`, `width` and `onChange`.
   * @example <DatePicker value={row.dueOn} onChange={(dueOn) => db.update("tasks", row.id, { dueOn }, { intent: "Change the due day" })} />
   */
  export interface DatePickerProps {
    /** "date" (the default) gives "YYYY-MM-DD", "time" "HH:MM", "datetime" an ISO moment. */
    type?: "date" | "time" | "datetime";
    /** What is picked, written as `type` says, or null for nothing yet. */
    value: string | null;
    /** The earliest it offers, written as `value`. */
    min?: string;
    /** The latest it offers, written as `value`. */
    max?: string;
    /** An IANA name, for a "datetime" in another zone. */
    timeZone?: string;
    /** Shown muted while nothing is picked. */
    placeholder?: string;
    /** A label above it. */
    label?: string;
    /** Shows it dimmed and stops picks. */
    disabled?: boolean;
    /** Its width: px, "fill" or "auto". */
    width?: Size;
    /** The person picked, or cleared the pick (null). */
    onChange?: (value: string | null) => void;
  }
  /** The props of an `Icon`: `name`, `size`, `tone` and `color`. */
  export interface IconProps {
    /** Which icon. */
    name: IconName;
    /** Its size in px; 16 when left out. */
    size?: number;
    /** Its color; "ink2" when left out. */
    tone?: TextTone;
    /** A color the person picked, in place of `tone`. */
    color?: HexColor;
  }
  /**
   * A kept file, as a `file()` column holds it: its `hash`, `name`, `type` and `size`, a picture's
   * `width` and `height`, and the `display` and `thumbnail` copies tallowin makes of a picture.
   */
  export interface FileRef {
    /** The SHA-256 of its content, which names it where the space keeps it. */
    hash: string;
    /** Its file name, as the person gave it. */
    name: string;
    /** Its media type, such as "image/png". */
    type: string;
    /** Its size in bytes. */
    size: number;
    /** A picture's width, in px. */
    width?: number;
    /** A picture's height, in px. */
    height?: number;
    /** A copy of a picture fit for the screen. */
    display?: FileCopy;
    /** A small copy of a picture, for lists and tiles. */
    thumbnail?: FileCopy;
  }
  /** A copy of a picture, kept by the SHA-256 of its content: its `hash` and `size`. */
  export interface FileCopy {
    /** The SHA-256 of the copy's content. */
    hash: string;
    /** Its size in bytes. */
    size: number;
  }
  /**
   * The props of an `Image`: `src`, `width`, `height`, `fit` and `radius`.
   * @example <Image src={row.photo} width="fill" height={160} radius="md" />
   */
  export interface ImageProps {
    /** A kept file, such as a `file()` column's value. */
    src: FileRef | string;
    /** Its width: px, "fill" or "auto". */
    width?: Size;
    /** Its height: px, "fill" or "auto". */
    height?: Size;
    /** "cover" (the default) fills the room and crops; "contain" shows all of the picture. */
    fit?: "cover" | "contain";
    /** Rounds its corners. */
    radius?: Radius;
  }
  /**
   * The props of a `Badge`: a `label` or text children, and a `tone` (or a `color` the person
   * picked).
   * @example <Badge tone="ok" label="Paid" />
   */
  export type BadgeProps = Labeled & {
    /** "neutral" when left out; "app" is the app's color. */
    tone?: BadgeTone | "app";
    /** A color the person picked, such as a tag's, in place of `tone`. */
    color?: HexColor;
  };
  /** The props of an `Avatar`: the person's `name`, their `color` and a `size`. */
  export interface AvatarProps {
    /** Whose avatar: their initials are drawn. */
    name: string;
    /** Their color, such as a `Member`'s. */
    color?: AppColor | HexColor;
    /** Its size in px; 30 when left out. */
    size?: number;
  }
  /** The props of a `Tile`: its `icon`, `color` and `size`. */
  export interface TileProps {
    /** The icon on the tile. */
    icon: IconName;
    /** The tile's color; the app's color when left out. */
    color?: AppColor | HexColor;
    /** Its size in px; 36 when left out. */
    size?: number;
  }
  /** The props of a `Swatch`: its `color` and `size`. */
  export interface SwatchProps {
    /** The color shown. */
    color: HexColor;
    /** Its size in px; 12 when left out. */
    size?: number;
  }
  /** The props of a `Divider`: its `direction`. */
  export interface DividerProps {
    /** "horizontal" (the default) between stacked things, "vertical" between things in a row. */
    direction?: "horizontal" | "vertical";
  }
  /** The props of a `Spacer`: its `size`. */
  export interface SpacerProps {
    /** Room of a step; without it the spacer takes the free room. */
    size?: Step;
  }
  /**
   * The props of a `Stat`: `label`, `value`, `sub` and `tone`.
   * @example <Stat label="This month" value={format.money(total, "JPY")} sub="12 expenses" />
   */
  export interface StatProps {
    /** What the number is. */
    label: string;
    /** The number, formatted. */
    value: string | number;
    /** A quieter line under it, such as the change since last month. */
    sub?: string;
    /** The value's color; "ink" when left out. */
    tone?: TextTone;
  }
  /** The props of a `Progress`: `value`, `tone` and `animate`. */
  export interface ProgressProps {
    /** From 0 to 1: how much of the work is done. */
    value: number;
    /** The bar's color; "accent" when left out. */
    tone?: TextTone;
    /** The bar glides to a new value; default true. */
    animate?: boolean;
  }
  /** One series of a `Chart`: its `name`, its `values` (one for each label), and a `tone` or `color`. */
  export interface ChartSeries {
    /** What the series is, shown in the legend. */
    name: string;
    /** One value for each of the chart's labels. */
    values: number[];
    /** Its color among the theme's tones. */
    tone?: TextTone;
    /** A color the person picked, in place of `tone`. */
    color?: HexColor;
  }
  /**
   * The props of a `Chart`: `type`, `labels`, `series`, `height` and `animate`.
   * @example <Chart type="bar" labels={months} series={[{ name: "Spent", values: totals, tone: "app" }]} />
   */
  export interface ChartProps {
    /** "line" (the default), "area" or "bar". */
    type?: "line" | "area" | "bar";
    /** The labels along the bottom, such as months. */
    labels: string[];
    /** The series drawn. */
    series: ChartSeries[];
    /** Its height in px. */
    height?: number;
    /** Bars grow and lines draw in when the chart appears, and new data glides from the old; default true. false draws the data at once. */
    animate?: boolean;
  }
  /** One column of a `Table`: the row `key` it shows, its `label`, `align` and `width`. */
  export interface TableColumn {
    /** The key of the rows' values it shows. */
    key: string;
    /** Its heading. */
    label: string;
    /** Where its values sit: "end" for numbers. */
    align?: "start" | "center" | "end";
    /** Its width: px, "fill" or "auto". */
    width?: Size;
  }
  /**
   * The props of a `Table`: `columns`, `rows` and `onRowPress`. Long tables stay fast: only the
   * rows in view are built.
   */
  export interface TableProps {
    /** The columns, in order. */
    columns: TableColumn[];
    /** Each row's values by column key: text, numbers and true or false; a cell draws no component. */
    rows: Record<string, string | number | boolean | null | undefined>[];
    /** The person pressed a row, given by its index in `rows`. */
    onRowPress?: (index: number) => void;
  }
  /** The props of `Markdown`: its `text`. */
  export interface MarkdownProps {
    /** The Markdown drawn. */
    text: string;
  }
  /** A page of this app as `navigate` takes it: its `page` and `params`. */
  export interface PageLink {
    /** The page's name, as `definePages` declares it. */
    page: string;
    /** The page's params. */
    params?: Record<string, string | number | boolean>;
  }
  /** A page the person may link to from a rich text editor with "[[": its `label`, `page`, `params` and `icon`. */
  export interface LinkablePage {
    /** What the person sees and searches for, such as the item's title. */
    label: string;
    /** The page's name, as `definePages` declares it. */
    page: string;
    /** The page's params. */
    params?: Record<string, string | number | boolean>;
    /** An icon before the label. */
    icon?: IconName;
  }
  /**
   * The languages a `CodeEditor` highlights: "typescript", "tsx", "javascript", "jsx", "json",
   * "python", "rust", "go", "swift", "kotlin", "java", "c", "cpp", "csharp", "ruby", "php", "sql",
   * "shell", "html", "xml", "css", "yaml", "toml", "markdown", and "plain" for none.
   */
  export type CodeLanguage =
    | "typescript" | "tsx" | "javascript" | "jsx" | "json" | "python" | "rust" | "go" | "swift" | "kotlin"
    | "java" | "c" | "cpp" | "csharp" | "ruby" | "php" | "sql" | "shell" | "html" | "xml" | "css" | "yaml"
    | "toml" | "markdown" | "plain";
  /** A selection in an editor's text, as character offsets: the `anchor` where it started and the `head` where it ends; equal for a caret. */
  export type TextSelection = { anchor: number; head: number };
  /** Another member's caret and selection, with their `name` and color, as `cursors` takes it. */
  export type EditorCursor = { name: string; color: AppColor | HexColor; anchor: number; head: number };
  /**
   * The text cell several members write at once: the `table`, the row's `id` and the `column`.
   * tallowin merges what they type.
   * @example shared={{ table: "docs", id: doc.id, column: "body" }}
   */
  export interface SharedText {
    /** The table of the row. */
    table: TableName;
    /** The row's id. */
    id: number;
    /** The text column. */
    column: string;
  }
  /**
   * The props of a `CodeEditor`: `value`, `language`, `minHeight`, `disabled`, `onChange`,
   * `onCommit`, `onFocus`, `onBlur`, `shared`, `onSelect` and `cursors`.
   */
  export interface CodeEditorProps {
    /** The code shown. */
    value: string;
    /** How it is highlighted; "plain" when left out. */
    language?: CodeLanguage;
    /** The least height, in px. */
    minHeight?: number;
    /** Shows it dimmed and stops typing. */
    disabled?: boolean;
    /** The text changed. */
    onChange?: (value: string) => void;
    /** The person paused or left the editor: a good time to write. */
    onCommit?: (value: string) => void;
    /** The editor took the focus. */
    onFocus?: () => void;
    /** The editor lost the focus. */
    onBlur?: () => void;
    /** A cell several members write at once. */
    shared?: SharedText;
    /** The person's caret or selection moved. */
    onSelect?: (selection: TextSelection) => void;
    /** The carets of the others writing the same text. */
    cursors?: EditorCursor[];
  }
  /** The props of a `MarkdownEditor`: the code editor's props and `layout`. */
  export interface MarkdownEditorProps extends CodeEditorProps {
    /** "split" shows the text beside its preview; "editor" and "preview" show one of them. */
    layout?: "split" | "editor" | "preview";
  }
  /**
   * The props of a `RichTextEditor`: `value`, `placeholder`, `links`, `suggestions`,
   * `onSuggestion`, `minHeight`, `disabled`, `onChange`, `onCommit`, `onFocus`, `onBlur`,
   * `onOpenPage`, `shared`, `onSelect` and `cursors`.
   */
  export interface RichTextEditorProps {
    /** Markdown. */
    value: string;
    /** Shown muted while it is empty. */
    placeholder?: string;
    /** The pages "[[" offers. */
    links?: LinkablePage[];
    /** What "@" and other triggers offer, such as members. */
    suggestions?: SuggestionList[];
    /** The person picked a suggestion. */
    onSuggestion?: (picked: PickedSuggestion) => void;
    /** The least height, in px. */
    minHeight?: number;
    /** Shows it dimmed and stops typing. */
    disabled?: boolean;
    /** The text changed, as Markdown. */
    onChange?: (value: string) => void;
    /** The person paused or left the editor: a good time to write. */
    onCommit?: (value: string) => void;
    /** The editor took the focus. */
    onFocus?: () => void;
    /** The editor lost the focus. */
    onBlur?: () => void;
    /** The person opened a link to a page; move there with `navigate`. */
    onOpenPage?: (link: PageLink) => void;
    /** A cell several members write at once. */
    shared?: SharedText;
    /** The person's caret or selection moved. */
    onSelect?: (selection: TextSelection) => void;
    /** The carets of the others writing the same text. */
    cursors?: EditorCursor[];
  }
  /** The props of a `DropZone`: `accept`, `onDrop`, `onRefuse` and `children`. */
  export interface DropZoneProps {
    /** Media types or extensions, such as "image/*" or ".pdf". */
    accept?: string[];
    /** Files were dropped; tallowin has kept them. Write them to a `file()` column. */
    onDrop: (files: FileRef[]) => void;
    /** Why files were refused, as a sentence for the person. */
    onRefuse?: (reason: string) => void;
    /** What is drawn in the place; the zone shows where files may land. */
    children?: Node;
  }
  /** Where a sound or video is: `time` and `duration` in seconds (duration null until known). */
  export interface MediaTime {
    /** Seconds. */
    time: number;
    /** Seconds, or null until it is known. */
    duration: number | null;
  }
  /**
   * The props of `Audio` and `Video`: `src`, `playing`, `loop`, `muted`, `startAt`, `controls`,
   * `onPlay`, `onPause`, `onEnded` and `onTime`.
   */
  export interface MediaProps {
    /** A kept file, such as a `file()` column's value. */
    src: FileRef;
    /** Plays while true and pauses while false. */
    playing?: boolean;
    /** Starts again at the end. */
    loop?: boolean;
    /** Plays without sound. */
    muted?: boolean;
    /** Seconds to start at, such as where the person paused last time. */
    startAt?: number;
    /** Shows the player's controls; true when left out. */
    controls?: boolean;
    /** It started playing. */
    onPlay?: () => void;
    /** It paused; keep `at.time` to resume there with `startAt`. */
    onPause?: (at: MediaTime) => void;
    /** It played to the end. */
    onEnded?: () => void;
    /** It moved on while playing. */
    onTime?: (at: MediaTime) => void;
  }
  /** The props of `Audio`: the media props and `width`. */
  export interface AudioProps extends MediaProps {
    /** Its width: px, "fill" or "auto". */
    width?: Size;
  }
  /** The props of `Video`: the media props, `width`, `height`, `fit` and `radius`. */
  export interface VideoProps extends MediaProps {
    /** Its width: px, "fill" or "auto". */
    width?: Size;
    /** Its height: px, "fill" or "auto". */
    height?: Size;
    /** "contain" (the default) shows all of the picture; "cover" fills the room and crops. */
    fit?: "cover" | "contain";
    /** Rounds its corners. */
    radius?: Radius;
  }
  /** The props of a `Camera`: `mode`, `width`, `height`, `radius`, `onCapture` and `onRefuse`. */
  export interface CameraProps {
    /** "photo" (the default) takes a picture; "video" records a clip. */
    mode?: "photo" | "video";
    /** Its width: px, "fill" or "auto". */
    width?: Size;
    /** Its height: px, "fill" or "auto". */
    height?: Size;
    /** Rounds its corners. */
    radius?: Radius;
    /** The photo or clip was taken and kept. Write it to a `file()` column. */
    onCapture: (file: FileRef) => void;
    /** Why nothing can be taken, as a sentence for the person, such as no camera allowed. */
    onRefuse?: (reason: string) => void;
  }
  /** The props of a `Microphone`: `width`, `onCapture` and `onRefuse`. */
  export interface MicrophoneProps {
    /** Its width: px, "fill" or "auto". */
    width?: Size;
    /** The recording was made and kept. Write it to a `file()` column. */
    onCapture: (file: FileRef) => void;
    /** Why nothing can be recorded, as a sentence for the person. */
    onRefuse?: (reason: string) => void;
  }
  /** One button of a `Dialog`: its `label`, the `value` `onClose` gets, and its `variant`. */
  export interface DialogAction {
    /** What the button says. */
    label: string;
    /** What `onClose` gets when it is pressed. */
    value: string;
    /** "danger" for what can't be taken back. */
    variant?: ButtonVariant;
  }
  /**
   * The props of a `Dialog`: `open`, `title`, `actions`, `width`, `onClose` and `children`.
   * @example <Dialog open={asking} title="Remove this note?" actions={[{ label: "Cancel", value: "no" }, { label: "Remove", value: "yes", variant: "danger" }]} onClose={(v) => { setAsking(false); if (v === "yes") void remove(); }} />
   */
  export interface DialogProps {
    /** Shows it while true. */
    open: boolean;
    /** The question or what it is about. */
    title: string;
    /** Its buttons, in order. */
    actions?: DialogAction[];
    /** Its width in px. */
    width?: number;
    /** The action's value, or null when the person dismissed it. */
    onClose: (value: string | null) => void;
    /** What it says under the title. */
    children?: Node;
  }
  /** Where an overlay opens beside what it opens from: "top", "bottom", "left" or "right". */
  export type OverlaySide = "top" | "bottom" | "left" | "right";
  /** The props of a `Popover`: `open`, `side`, `width`, `onOpen`, `onClose` and `children`. */
  export interface PopoverProps {
    /** Shows it while true. */
    open: boolean;
    /** Where it opens; "bottom" when left out. */
    side?: OverlaySide;
    /** Its width in px. */
    width?: number;
    /** The person pressed what it opens from. */
    onOpen?: () => void;
    /** The person dismissed it, such as by pressing elsewhere or Escape. */
    onClose?: () => void;
    /** The first child is what it opens from; the rest is its content. */
    children?: Node;
  }
  /**
   * One item of a `Menu`: its `label`, `value`, `icon`, `shortcut`, whether it is `disabled`,
   * a `danger`, or `checked`, and the `items` of a submenu.
   */
  export interface MenuItem {
    /** What the item says. */
    label: string;
    /** What `onSelect` gets. */
    value: string;
    /** An icon before the label. */
    icon?: IconName;
    /** Written as for `Shortcut`, such as "cmd+d". */
    shortcut?: string;
    /** Shows it dimmed and stops picks. */
    disabled?: boolean;
    /** Shows it in the bad tone, for what removes. */
    danger?: boolean;
    /** Shows a check before it. */
    checked?: boolean;
    /** The items of a submenu it opens. */
    items?: MenuEntry[];
  }
  /** An entry of a `Menu`: an item or `{ separator: true }`, a line between groups. */
  export type MenuEntry = MenuItem | { separator: true };
  /**
   * The props of a `Menu`: `items`, `trigger`, `onSelect` and `children`.
   * @example <Menu items={[{ label: "Rename", value: "rename" }, { separator: true }, { label: "Remove", value: "remove", danger: true }]} onSelect={act}><IconButton icon="dots" label="More" /></Menu>
   */
  export interface MenuProps {
    /** What it offers. */
    items: MenuEntry[];
    /** What opens it: "press" (the default) or "context" for a secondary click. */
    trigger?: "press" | "context";
    /** The person picked an item, given by its value. */
    onSelect: (value: string) => void;
    /** What it opens from. */
    children?: Node;
  }
  /** The props of a `Tooltip`: `text`, `side` and `children`. */
  export interface TooltipProps {
    /** What it says. */
    text: string;
    /** Where it opens. */
    side?: OverlaySide;
    /** What it explains. */
    children?: Node;
  }
  /** The props of a `Shortcut`: `keys` and `onPress`. */
  export interface ShortcutProps {
    /** One key after cmd, shift, alt or ctrl, joined with +: such as "cmd+n" or "shift+enter". */
    keys: string;
    /** The keys were pressed. */
    onPress: () => void;
  }
  /** A key the person pressed: its `key`, its `code`, the modifier `keys` held and whether it is a `repeat`. */
  export interface KeyEvent {
    /** What the key types or is named, such as "a", "Enter" or "ArrowUp". */
    key: string;
    /** Where the key is on the keyboard, whatever its layout, such as "KeyA". */
    code: string;
    /** The modifier keys held. */
    keys: Keys;
    /** The key is held and repeats. */
    repeat: boolean;
  }
  /** How a `toast` looks and what it offers: its `tone` and an `action`. */
  export interface ToastOptions {
    /** "neutral" when left out. */
    tone?: "neutral" | "ok" | "warn" | "bad";
    /** One button on it, such as "Undo". */
    action?: { label: string; onPress: () => void };
  }

  /** A color on a canvas: a text tone, a background, "line", an app color or a `HexColor`. */
  export type CanvasColor = TextTone | Background | "line" | AppColor | HexColor;
  /** A point as `[x, y]` in the canvas's coordinates. */
  export type CanvasPoint = [number, number];
  /** A freehand stroke, `type` "stroke": its `points`, `color` and `width`, as ink draws it. */
  export interface StrokeShape {
    /** Always "stroke". */
    type: "stroke";
    /** Names it in `CanvasPointer.shape` and `CanvasStroke.erased`, such as its row's id. */
    id?: string | number;
    /** The points it passes through; points kept in a `json()` column read as `Json`, so give them as `row.points as CanvasPoint[]`. */
    points: CanvasPoint[];
    /** Its color. */
    color?: CanvasColor;
    /** Its width in the canvas's units. */
    width?: number;
  }
  /** Straight lines through points, `type` "line": its `points`, `stroke`, `strokeWidth` and `dash`. */
  export interface LineShape {
    /** Always "line". */
    type: "line";
    /** Names it in `CanvasPointer.shape`. */
    id?: string | number;
    /** The points it joins, in order. */
    points: CanvasPoint[];
    /** The line's color. */
    stroke?: CanvasColor;
    /** The line's width. */
    strokeWidth?: number;
    /** Lengths of dashes and gaps, in turn. */
    dash?: number[];
  }
  /** A rectangle, `type` "rect": `x`, `y`, `width`, `height` and `radius`, with `fill` and `stroke`. */
  export interface RectShape {
    /** Always "rect". */
    type: "rect";
    /** Names it in `CanvasPointer.shape`. */
    id?: string | number;
    /** Its left edge. */
    x: number;
    /** Its top edge. */
    y: number;
    /** Its width. */
    width: number;
    /** Its height. */
    height: number;
    /** Rounds its corners by this much. */
    radius?: number;
    /** The color inside it. */
    fill?: CanvasColor;
    /** The color of its outline. */
    stroke?: CanvasColor;
    /** The width of its outline. */
    strokeWidth?: number;
  }
  /** An ellipse, `type` "ellipse": its center `cx`, `cy` and radii `rx`, `ry`, with `fill` and `stroke`. */
  export interface EllipseShape {
    /** Always "ellipse". */
    type: "ellipse";
    /** Names it in `CanvasPointer.shape`. */
    id?: string | number;
    /** Its center across. */
    cx: number;
    /** Its center down. */
    cy: number;
    /** Its radius across. */
    rx: number;
    /** Its radius down. */
    ry: number;
    /** The color inside it. */
    fill?: CanvasColor;
    /** The color of its outline. */
    stroke?: CanvasColor;
    /** The width of its outline. */
    strokeWidth?: number;
  }
  /** A path, `type` "path": SVG path data `d`, with `fill` and `stroke`. */
  export interface PathShape {
    /** Always "path". */
    type: "path";
    /** Names it in `CanvasPointer.shape`. */
    id?: string | number;
    /** SVG path data. */
    d: string;
    /** The color inside it. */
    fill?: CanvasColor;
    /** The color of its outline. */
    stroke?: CanvasColor;
    /** The width of its outline. */
    strokeWidth?: number;
  }
  /** Text, `type` "text", at `x`, `y`: with `size`, `color`, `weight`, `align`, a wrapping `width` and `mono`. */
  export interface TextShape {
    /** Always "text". */
    type: "text";
    /** Names it in `CanvasPointer.shape`. */
    id?: string | number;
    /** Where it starts across. */
    x: number;
    /** Where its first line starts down. */
    y: number;
    /** What it says. */
    text: string;
    /** Its size in the canvas's units. */
    size?: number;
    /** Its color. */
    color?: CanvasColor;
    /** How heavy it is. */
    weight?: "regular" | "medium" | "semibold" | "bold";
    /** Where its lines sit against `x`. */
    align?: "start" | "center" | "end";
    /** Wraps it at this width. */
    width?: number;
    /** A fixed-width face. */
    mono?: boolean;
  }
  /** A picture, `type` "image": a kept file as `src` at `x`, `y`, `width`, `height`, with its `fit`. */
  export interface ImageShape {
    /** Always "image". */
    type: "image";
    /** Names it in `CanvasPointer.shape`. */
    id?: string | number;
    /** Its left edge. */
    x: number;
    /** Its top edge. */
    y: number;
    /** Its width. */
    width: number;
    /** Its height. */
    height: number;
    /** A kept file, such as a `file()` column's value. */
    src: FileRef;
    /** "cover" fills the box and crops; "contain" shows all of the picture. */
    fit?: "cover" | "contain";
  }
  /** One of the seven shapes a canvas draws, in order: a later shape draws over an earlier one. */
  export type Shape = StrokeShape | LineShape | RectShape | EllipseShape | PathShape | TextShape | ImageShape;
  /** The pointer on a canvas, in its coordinates, with the `shape` under it and the keys. */
  export interface CanvasPointer {
    /** Across, in the canvas's coordinates. */
    x: number;
    /** Down, in the canvas's coordinates. */
    y: number;
    /** The id of the shape under the pointer, or null. */
    shape: string | number | null;
    /** The modifier keys held. */
    keys: Keys;
  }
  /** The ink the person draws with: its `color`, `width`, and `erase` for an eraser. */
  export interface CanvasInk {
    /** Its color. */
    color?: CanvasColor;
    /** Its width in the canvas's units. */
    width?: number;
    /** Erases strokes instead of drawing. */
    erase?: boolean;
  }
  /** What `onStroke` gets when ink lifts: the `points`, `color`, `width`, whether it was to `erase`, and what it `erased`. */
  export interface CanvasStroke {
    /** The points drawn through. */
    points: CanvasPoint[];
    /** The ink's color. */
    color?: CanvasColor;
    /** The ink's width. */
    width: number;
    /** It was an eraser's stroke. */
    erase: boolean;
    /** The ids of the strokes an eraser went over. */
    erased: (string | number)[];
  }
  /** A part of the canvas's coordinates: `x`, `y`, `width` and `height`. */
  export interface CanvasView {
    /** Its left edge. */
    x: number;
    /** Its top edge. */
    y: number;
    /** Its width. */
    width: number;
    /** Its height. */
    height: number;
  }
  /** What a canvas shows, with its `zoom` (1 is a unit to a px). */
  export interface CanvasShown extends CanvasView {
    /** 2 shows the shapes at twice their size. */
    zoom: number;
  }
  /**
   * The canvas's props: the `shapes`, the `view`, `ink` and what it draws, the pointer handlers,
   * and `cursors`.
   * @example <Canvas shapes={shapes} view="fit" onPointerDown={(p) => p.shape !== null && choose(p.shape)} />
   */
  export interface CanvasProps {
    /** What it draws, in order. */
    shapes: Shape[];
    /** The part of the coordinates shown, or "fit" for all the shapes; the person pans and zooms it. */
    view?: CanvasView | "fit";
    /** The person panned or zoomed. */
    onView?: (shown: CanvasShown) => void;
    /** Its width: px, "fill" or "auto". */
    width?: Size;
    /** Its height: px, "fill" or "auto". */
    height?: Size;
    /** Set to let the person draw. */
    ink?: CanvasInk;
    /** Return the write, so the stroke stays drawn until it settles. */
    onStroke?: (stroke: CanvasStroke) => Promise<unknown> | void;
    /** A button went down on the canvas. */
    onPointerDown?: (pointer: CanvasPointer) => void;
    /** The pointer moved on the canvas. */
    onPointerMove?: (pointer: CanvasPointer) => void;
    /** The button came up. */
    onPointerUp?: (pointer: CanvasPointer) => void;
    /** Shows the pointers of the others with this app open. */
    cursors?: boolean;
  }

  /**
   * A column (the default) or row of children: the base of every layout. It takes the layout,
   * pointer, motion and drag props, and keys when it is `focusable`.
   * @example <Box direction="row" gap={4} align="center"><Avatar name={m.name} color={m.color} /><Text>{m.name}</Text></Box>
   */
  export function Box(props: BoxProps): Element;
  /**
   * The app's screen; its header shows the app's icon and, on the first page, the name as title,
   * so leave `title` out there. Each page draws one `Page`; keep its padding and gap.
   * @example <Page><Box columns={3} gap={6}>…</Box></Page>
   */
  export function Page(props: PageProps): Element;
  /**
   * A bordered section with a header from `title` and `subtitle`. Group related things in one,
   * and give a `List` in it `padding={0}`.
   * @example <Card title="Groceries" padding={0}><List>…</List></Card>
   */
  export function Card(props: CardProps): Element;
  /**
   * Scrolls its children; with `follow` keeps its end in view, as a chat does. tallowin keeps long
   * streams fast by itself: never measure rows or show a window of them yourself.
   * @example <Scroll follow grow>{messages.map((m) => <Message key={m.id} message={m} />)}</Scroll>
   */
  export function Scroll(props: ScrollProps): Element;
  /** Rows separated by lines. Put it in a `Card` with `padding={0}` so that its rows reach the card's edges. */
  export function List(props: ListProps): Element;
  /**
   * Text with a variant and tone. Every text the person reads is a `Text`, and all of it is in
   * the person's language.
   * @example <Text variant="title">{format.money(total, "JPY")}</Text>
   */
  export function Text(props: TextProps): Element;
  /**
   * A labelled button, with its label as `label` or as text children. A screen has at most one
   * `variant="primary"`.
   * @example <Button label="Save" variant="primary" onPress={save} />
   */
  export function Button(props: ButtonProps): Element;
  /**
   * An icon button whose label shows as a tooltip. An item's actions open from one with "dots".
   * @example <IconButton icon="trash" label="Remove" variant="ghost" onPress={remove} />
   */
  export function IconButton(props: IconButtonProps): Element;
  /**
   * One line of text; the program owns the text being typed, so keystrokes never lag. Keep
   * `value` in state, set it in `onChange`, and add on Return with `onSubmit`.
   */
  export function Input(props: InputProps): Element;
  /**
   * Multi-line text; the program owns the text being typed. For text written at length, use a `RichTextEditor`.
   * @example <TextArea value={draft} rows={4} placeholder="Write a comment" onChange={setDraft} />
   */
  export function TextArea(props: TextAreaProps): Element;
  /** A toggle drawn as a box with a check: for an item done or not, such as a list's row. */
  export function Checkbox(props: ToggleProps): Element;
  /**
   * A toggle drawn as a switch: for a setting that is on or off.
   * @example <Switch checked={reminders} label="Remind me" onChange={setReminders} />
   */
  export function Switch(props: ToggleProps): Element;
  /**
   * A pick from options, in a menu: for more than five choices.
   * @example <Select value={category} options={categories.map((c) => ({ value: c, label: c }))} placeholder="Category" onChange={setCategory} />
   */
  export function Select(props: SelectProps): Element;
  /**
   * A pick from options shown side by side: two to five of them, such as a filter or a mode inside one view.
   * @example <Segmented value={range} options={[{ value: "week", label: "Week" }, { value: "month", label: "Month" }]} onChange={setRange} />
   */
  export function Segmented(props: SegmentedProps): Element;
  /** A row of tabs over the open tab's content: views of the same thing. Tabs never stand for pages. */
  export function Tabs(props: TabsProps): Element;
  /** One tab of `Tabs`, drawing its children while it is open. */
  export function Tab(props: TabProps): Element;
  /**
   * A number typed or stepped with − and +. Never use an `Input` for numbers.
   * @example <NumberField value={servings} min={1} max={24} label="Servings" onChange={setServings} />
   */
  export function NumberField(props: NumberFieldProps): Element;
  /** A value dragged along a track. */
  export function Slider(props: SliderProps): Element;
  /**
   * A range between two thumbs, when `value` is two numbers.
   * @example <Slider value={[low, high]} max={50000} step={1000} onChange={([from, to]) => { setLow(from); setHigh(to); }} />
   */
  export function Slider(props: RangeSliderProps): Element;
  /**
   * A color the person picks: swatches and a free picker. It is for the person's own things, such as a tag's color, never the app's own look.
   * @example <ColorPicker value={tag.color} onCommit={(color) => db.update("tags", tag.id, { color }, { intent: "Change the tag's color" })} />
   */
  export function ColorPicker(props: ColorPickerProps): Element;
  /** A day from a calendar, a time, or both, as `type` says. */
  export function DatePicker(props: DatePickerProps): Element;
  /**
   * An icon of the kit.
   * @example <Icon name="clock" tone="muted" />
   */
  export function Icon(props: IconProps): Element;
  /** A picture, such as a kept file of a `file()` column. */
  export function Image(props: ImageProps): Element;
  /** A badge: a short word of state, such as "Paid", in a tone. */
  export function Badge(props: BadgeProps): Element;
  /**
   * A person's avatar: their initials on their color.
   * @example <Avatar name={m.name} color={m.color} size={24} />
   */
  export function Avatar(props: AvatarProps): Element;
  /**
   * An icon on a colored tile, such as on a shelf of things.
   * @example <Tile icon="star" color="yellow" />
   */
  export function Tile(props: TileProps): Element;
  /**
   * A dot of a picked color, such as a tag's.
   * @example <Swatch color={tag.color} />
   */
  export function Swatch(props: SwatchProps): Element;
  /**
   * A line between things.
   * @example <Divider />
   */
  export function Divider(props: DividerProps): Element;
  /**
   * Empty room; without `size` it takes the free room, pushing what follows to the end.
   * @example <Box direction="row"><Text>Total</Text><Spacer /><Text numeric>{format.money(total, "JPY")}</Text></Box>
   */
  export function Spacer(props: SpacerProps): Element;
  /**
   * A watched number in its own bordered tile. Two to four in `<Box columns={3} gap={6}>`, never
   * inside a `Card`, and never of a count nobody asked for.
   */
  export function Stat(props: StatProps): Element;
  /**
   * A progress bar, from `value` 0 to 1.
   * @example <Progress value={done / Math.max(count, 1)} tone="ok" />
   */
  export function Progress(props: ProgressProps): Element;
  /** A line, area or bar chart of series over labels. */
  export function Chart(props: ChartProps): Element;
  /**
   * Rows under columns: the details under a dashboard's numbers.
   * @example <Table columns={[{ key: "title", label: "Title" }, { key: "amount", label: "Amount", align: "end" }]} rows={rows.map((r) => ({ title: r.title, amount: format.money(r.amount, "JPY") }))} />
   */
  export function Table(props: TableProps): Element;
  /**
   * Markdown text drawn with the kit.
   * @example <Markdown text={row.body} />
   */
  export function Markdown(props: MarkdownProps): Element;
  /**
   * Text written at length and kept as Markdown: tables, links to the app's pages with "[[", and
   * mentions with "@". Text several members write together takes `shared`.
   * @example <RichTextEditor value={note.body} links={pages} onCommit={(body) => db.update("notes", note.id, { body }, { intent: "Edit the note" })} />
   */
  export function RichTextEditor(props: RichTextEditorProps): Element;
  /**
   * Code with line numbers and highlighting.
   * @example <CodeEditor value={row.query} language="sql" onCommit={(query) => db.update("snippets", row.id, { query }, { intent: "Edit the query" })} />
   */
  export function CodeEditor(props: CodeEditorProps): Element;
  /**
   * Markdown beside its preview.
   * @example <MarkdownEditor value={row.body} layout="split" onCommit={save} />
   */
  export function MarkdownEditor(props: MarkdownEditorProps): Element;
  /**
   * A place to drop files from the file manager. tallowin refuses files over 25 MB with a sentence.
   * @example <DropZone accept={["image/*"]} onDrop={addPhotos} onRefuse={(reason) => toast(reason, { tone: "warn" })}><Text tone="muted">Drop photos here</Text></DropZone>
   */
  export function DropZone(props: DropZoneProps): Element;
  /**
   * Shapes given as data, with pointer events and ink. The person pans and zooms it: never draw
   * zoom buttons or scroll bars for it. Keep each shape or stroke as a row.
   */
  export function Canvas(props: CanvasProps): Element;
  /**
   * Real components the person pans and zooms. Never scale things yourself or draw zoom buttons.
   * @example <Zoom view={view} onView={setView}><Box direction="row" gap={8}>…</Box></Zoom>
   */
  export function Zoom(props: ZoomProps): Element;
  /**
   * Sound played natively. Never build a player from buttons and timers.
   * @example <Audio src={row.recording} startAt={row.pausedAt} onPause={(at) => db.update("episodes", row.id, { pausedAt: at.time }, { intent: "Keep the place" })} />
   */
  export function Audio(props: AudioProps): Element;
  /**
   * Video played natively.
   * @example <Video src={row.clip} width="fill" height={240} radius="md" />
   */
  export function Video(props: VideoProps): Element;
  /**
   * A photo or clip taken now. It asks the person for this app itself, so never ask them to take one elsewhere.
   * @example <Camera onCapture={(photo) => db.insert("photos", { photo }, { intent: "Take a photo" })} onRefuse={(reason) => toast(reason)} />
   */
  export function Camera(props: CameraProps): Element;
  /**
   * A voice recording. It asks the person for this app itself.
   * @example <Microphone onCapture={(memo) => db.insert("memos", { memo }, { intent: "Record a memo" })} />
   */
  export function Microphone(props: MicrophoneProps): Element;
  /** An overlay for a decision the person makes before going on, such as removing what can't be taken back. */
  export function Dialog(props: DialogProps): Element;
  /**
   * An overlay opened beside its first child, holding the rest. For a field that suggests, use `suggestions` instead.
   * @example <Popover open={open} onOpen={() => setOpen(true)} onClose={() => setOpen(false)}><Button label="Filter" icon="filter" /><Box padding={6}>…</Box></Popover>
   */
  export function Popover(props: PopoverProps): Element;
  /** An overlay of an item's actions, opened from its child: an `IconButton` with "dots", or the row itself with `trigger="context"`. */
  export function Menu(props: MenuProps): Element;
  /**
   * An overlay of a short text shown while the pointer rests on its child.
   * @example <Tooltip text="Due tomorrow"><Icon name="clock" /></Tooltip>
   */
  export function Tooltip(props: TooltipProps): Element;
  /**
   * Calls `onPress` when its keys are pressed; draws nothing. Give frequent actions one.
   * @example <Shortcut keys="cmd+n" onPress={add} />
   */
  export function Shortcut(props: ShortcutProps): Element;
  /**
   * A short message at the bottom of the app that goes by itself: a function, not a component,
   * called from an event handler or an effect.
   * @example toast("Saved", { tone: "ok" })
   */
  export function toast(message: string, options?: ToastOptions): void;
  /** Groups children without drawing anything, as `<>…</>` does. */
  export function Fragment(props: { children?: Node }): Element;

  /**
   * The React hook of that name: a value kept while the app runs, lost when it stops. Keep what
   * matters in tables; state holds what may be lost, such as text being typed.
   * @example const [title, setTitle] = useState("");
   */
  export function useState<T>(initial: T | (() => T)): [T, (next: T | ((previous: T) => T)) => void];
  /** The React hook of that name, with no first value: it starts as undefined. */
  export function useState<T = undefined>(): [T | undefined, (next: T | undefined | ((previous: T | undefined) => T | undefined)) => void];
  /**
   * The React hook of that name: a value worked out again only when one of `deps` changed.
   * @example const total = useMemo(() => rows.reduce((sum, r) => sum + r.amount, 0), [rows]);
   */
  export function useMemo<T>(make: () => T, deps: readonly unknown[]): T;
  /** The React hook of that name: the same function until one of `deps` changed. */
  export function useCallback<F extends (...args: any[]) => any>(callback: F, deps: readonly unknown[]): F;
  /** What `useRef` gives: a box whose `current` value lasts while the component is drawn, without drawing again when it changes. */
  export interface Ref<T> {
    /** The value kept. */
    current: T;
  }
  /** The React hook of that name: a `Ref` that starts with `initial`. */
  export function useRef<T>(initial: T): Ref<T>;
  /** The React hook of that name: a `Ref` that starts as undefined. */
  export function useRef<T = undefined>(): Ref<T | undefined>;
  /**
   * Controls for a motion the app starts, stops and awaits. Pass them as a `Box`'s `animate`.
   * @example const shake = useMotion(); … await shake.start({ x: [0, -6, 6, 0] });
   */
  export function useMotion(): MotionControls;
  /**
   * Runs after the tree is applied; the function it returns cleans up. Timers, listeners and
   * `setBadge` go here, never in the component's body.
   */
  export function useEffect(effect: () => void | (() => void), deps?: readonly unknown[]): void;

  /** A value a query binds or a row holds: text, a number, a boolean or null. */
  export type SqlValue = string | number | boolean | null;
  /** A query of the app's code: the `fingerprint` of its template and its bound `values`. Only `sql` makes one. */
  export interface Query {
    /** Names the template, kept with the app's code where the space lives. */
    readonly fingerprint: string;
    /** The values bound, in order. */
    readonly values: SqlValue[];
  }
  /**
   * The tagged template that builds a `Query`. Values bind as parameters, never as text, and each
   * template is one whole query of fixed text: never put one together from pieces.
   * @example sql`select * from expenses where spentOn >= ${from} order by spentOn desc`
   */
  export function sql(strings: TemplateStringsArray, ...values: SqlValue[]): Query;
  /**
   * Subscribes to rows: gives `rows`, `loading` and `error`, and draws again whenever a table it
   * reads changes, so never re-read on a timer. While `loading`, show a quiet placeholder.
   * @example const { rows, loading } = useQuery<Row<"expenses">>(sql`select * from expenses order by spentOn desc`);
   */
  export function useQuery<R = Record<string, SqlValue>>(query: Query): { rows: R[]; loading: boolean; error: string | null };

  /** The tables of `schema.ts` that the app may read, filled in by `.zorv/schema.d.ts`. */
  export interface Tables {}
  /** The names of `Tables`: this app's tables and those of the apps it uses. */
  export type TableName = keyof Tables & string;
  /**
   * A row as read, with its `id` and `addedBy` (the id of the member who added it), which tallowin sets.
   * @example function ExpenseRow({ row }: { row: Row<"expenses"> }) { return <Text>{row.title}</Text>; }
   */
  export type Row<T extends TableName> = Tables[T] extends { row: infer R } ? R : never;
  /** The values an insert gives to one of this app's tables: a column that is `optional()` or has a default may be left out. */
  export type Insert<T extends TableName> = Tables[T] extends { insert: infer I } ? I : never;
  /** JSON values: what a `json()` column, an event, a channel and a presence state hold. */
  export type Json = string | number | boolean | null | Json[] | { [key: string]: Json };
  /** What a write landed as: its `changes` (how many rows it changed) and its `commit` (null when nothing changed). */
  export interface Committed {
    /** How many rows it changed. */
    changes: number;
    /** The commit it landed as, in the app's history; null when nothing changed. */
    commit: number | null;
  }
  /** One write of a batch: a query, an insert, an update or a remove. */
  export type BatchWrite =
    | Query
    | { insert: TableName; values: Record<string, unknown> }
    | { update: TableName; id: number; values: Record<string, unknown> }
    | { remove: TableName; id: number };
  /** The intent of a write: a short sentence in the person's language saying what it does, shown in the app's history. */
  export interface WriteOptions {
    /** Such as "Add Lunch" or "Remove the old notes". */
    intent?: string;
  }
  /**
   * The app's writes: `exec` (a query and an intent), `insert`, `update`, `remove` (each with an
   * optional intent) and `batch` (writes and an intent), each answering a `Committed`. Await each:
   * a write the place the space lives refuses rejects with a sentence for the person; catch it
   * and show it.
   * @example await db.insert("expenses", { title, amount }, { intent: `Add ${title}` })
   */
  export const db: {
    /** Runs a query that writes, such as an `update … where`. */
    exec(query: Query, options?: WriteOptions): Promise<Committed>;
    /** Adds a row; tallowin gives it its `id` and `addedBy`. */
    insert<T extends TableName>(table: T, values: Insert<T>, options?: WriteOptions): Promise<Committed>;
    /** Changes the given columns of the row with this id. */
    update<T extends TableName>(table: T, id: number, values: Partial<Insert<T>>, options?: WriteOptions): Promise<Committed>;
    /** Removes the row with this id. */
    remove<T extends TableName>(table: T, id: number, options?: WriteOptions): Promise<Committed>;
    /** Lands several writes as one commit, all or none. */
    batch(writes: BatchWrite[], options?: WriteOptions): Promise<Committed>;
  };

  /** This app's events, filled in by `.zorv/events.d.ts` from `Events` in functions.ts. */
  export interface AppEvents {}
  /** The events of each used app, by id, filled in by `.zorv/events.d.ts`. */
  export interface UsedEvents {}
  /**
   * Sends one of this app's events to the apps that use it. Values are JSON of at most 4 KB.
   * @example emit("paid", { amount })
   */
  export function emit<E extends keyof AppEvents & string>(event: E, value: AppEvents[E]): void;
  /**
   * Hears an event of a used app while this app runs.
   * @example useEvent("billing", "paid", (value) => toast(format.money(value.amount, "JPY")));
   */
  export function useEvent<A extends keyof UsedEvents & string, E extends keyof UsedEvents[A] & string>(
    app: A, event: E, listener: (value: UsedEvents[A][E]) => void): void;

  /** A person of the space: their `id`, `name` and `color`. A row's `addedBy` is a member's id. */
  export interface Member {
    /** Names them for good, as `addedBy` does. */
    id: string;
    /** Their name. */
    name: string;
    /** Their color, for an `Avatar`. */
    color: AppColor;
  }
  /** A member of the space, with `joinedAt`, `lastSeenAt`, whether they are `here` and whether this is `you`. */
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
  /** A member's role in the space: "owner", "admin", "member" or "guest". */
  export type SpaceRole = "owner" | "admin" | "member" | "guest";
  /** Who asks, with their `role` in the space and the app `roles` they hold. */
  export interface Asker extends Member {
    /** Their role in the space. */
    role: SpaceRole;
    /** The app roles of app.json they hold. */
    roles: string[];
  }
  /**
   * Who is asking: the person, and in functions.ts the member whose call this is.
   * @example if (!member().roles.includes("lead")) throw new Error("Only a lead closes a project.");
   */
  export function member(): Asker;
  /**
   * The people of the space, the person first. In a space on this computer it is only the person.
   * @example const members = useMembers();
   */
  export function useMembers(): SpaceMember[];
  /** Someone else with this app open, and the `state` they share. */
  export interface Present<S> {
    /** Who. */
    member: Member;
    /** What they share, as `usePresence` took it. */
    state: S;
  }
  /**
   * Shares this app's state with the others who have it open and returns theirs. It is never
   * kept: keep it small, such as what the person is looking at.
   * @example const others = usePresence({ viewing: note.id });
   */
  export function usePresence<S extends Json>(state: S): Present<S>[];
  /**
   * Sends a value to this app where others have it open. Nothing sent is kept; at most 30 sends
   * a second of 4 KB. What must last goes in a table.
   * @example send("reaction", { icon: "heart" })
   */
  export function send(channel: string, value: Json): void;
  /**
   * Hears what `send` sends on a channel, with the member who sent it.
   * @example useChannel("reaction", (value, from) => toast(`${from.name} reacted`));
   */
  export function useChannel(channel: string, listener: (value: Json, from: Member) => void): void;
  /**
   * Shows the open panel from an event handler, before any await, and resolves with the picked
   * files, kept as a `file()` column holds them. tallowin refuses files over 25 MB.
   * @example const [photo] = await pickFile({ accept: ["image/*"] });
   */
  export function pickFile(options?: { accept?: string[]; multiple?: boolean }): Promise<FileRef[]>;

  /** The kind of a page parameter: "number", "string" or "boolean", and the same with "?" for an optional one. */
  export type PageParam = "number" | "string" | "boolean" | "number?" | "string?" | "boolean?";
  /** A page component, or `{ page, params }` for one that takes params. */
  export type PageDefinition = ((props: any) => Node) | { page: (props: any) => Node; params: Record<string, PageParam> };
  /** The options of `definePages`: its `frame`. */
  export interface PagesOptions {
    /** The component that stays while pages change, such as a sidebar; it places the page shown. */
    frame?: (props: FrameProps) => Node;
  }
  /**
   * What the frame is given: the page shown with its params, as `children`, and `pageWith` to
   * pass shared props to the page.
   * @example function Frame(shown: FrameProps) { return <Box direction="row" height="fill"><Projects />{shown.children}</Box>; }
   */
  export type FrameProps = {
    /** The name of the page shown. */
    page: string;
    /** Its params. */
    params: Record<string, string | number | boolean>;
    /** The page, drawn. */
    children: Node;
    /** The page, drawn with these props added to its params. */
    pageWith(shared: Record<string, unknown>): Node;
  };
  /**
   * Declares the app's pages as the default export of app.tsx, the first being where the app
   * opens. A page that takes params names each with its kind.
   * @example export default definePages({ issues: IssueList, issue: { page: IssuePage, params: { id: "number" } } });
   */
  export function definePages(pages: Record<string, PageDefinition>, options?: PagesOptions): () => Node;
  /** This app's pages, filled in by `.zorv/pages.d.ts`. */
  export interface AppPages {}
  /** The used apps' pages by id, filled in by `.zorv/pages.d.ts`. */
  export interface UsedPages {}
  /** The options of `navigate`: `replace`. */
  export interface NavigateOptions {
    /** Replaces the page shown instead of adding a visit. */
    replace?: boolean;
  }
  /**
   * Moves to a page of this app, from an event handler or an effect. The title bar's trail is
   * visit history, never a hierarchy, and tallowin draws the way back.
   * @example navigate("issue", { id: row.id })
   */
  export function navigate<P extends keyof AppPages & string>(page: P, params?: AppPages[P], options?: NavigateOptions): void;
  /**
   * Goes back one page in visit history. Never draw a back button: tallowin draws the way back.
   * @example await db.insert("issues", { title }, { intent: `Add ${title}` }); goBack();
   */
  export function goBack(): void;
  /** Opens a used app where the person left it, from an event handler or an effect. */
  export function openApp<A extends keyof UsedPages & string>(app: A): void;
  /**
   * Opens a used app at one of its pages.
   * @example openApp("notes", "note", { id: 3 })
   */
  export function openApp<A extends keyof UsedPages & string, P extends keyof UsedPages[A] & string>(
    app: A, page: P, params?: UsedPages[A][P]): void;

  /** A document laid out as paper or PDF: its `title` and its text as `markdown`. */
  export interface PaperDocument {
    /** Its title, at its head. */
    title: string;
    /** Its text, written as Markdown. */
    markdown: string;
  }
  /**
   * What `saveFile` saves: the file's `name` and exactly one of `text`, `bytes`, a kept `file`,
   * or a `document` laid out as a PDF.
   */
  export type SaveFileOptions = { name: string } & (
    | { text: string; bytes?: never; file?: never; document?: never }
    | { bytes: Uint8Array; text?: never; file?: never; document?: never }
    | { file: FileRef; text?: never; bytes?: never; document?: never }
    | { document: PaperDocument; text?: never; bytes?: never; file?: never });
  /**
   * The save panel, from an event handler before any await. Resolves false when the person
   * cancelled.
   * @example await saveFile({ name: "Expenses.csv", text: csv })
   */
  export function saveFile(options: SaveFileOptions): Promise<boolean>;
  /**
   * The print panel for a document, from an event handler before any await.
   * @example print({ title: "Invoice", markdown: invoice })
   */
  export function print(document: PaperDocument): void;
  /**
   * Puts text on the clipboard, from an event handler before any await.
   * @example copy(row.address)
   */
  export function copy(text: string): void;
  /**
   * Opens an http or https address in the browser, from an event handler before any await.
   * @example openLink("https://example.com/help")
   */
  export function openLink(url: string): void;
  /**
   * A count on the app's tile (99+ past 99), `true` for a dot, 0, false or null to clear. Call it from an effect or a handler.
   * @example useEffect(() => setBadge(overdue.length), [overdue.length]);
   */
  export function setBadge(badge: number | boolean | null): void;
  /**
   * A notification under the app's name, from an effect or a handler. The person allows
   * notifications once per app.
   * @example notify("Rent is due tomorrow", { body: format.money(rent, "JPY") })
   */
  export function notify(title: string, options?: { body?: string }): void;
  /**
   * A small value kept across restarts, used like `useState`, such as a chosen view. Records go
   * in tables.
   * @example const [view, setView] = useStored("view", "list");
   */
  export function useStored<T extends Json>(key: string, initial: T): [T, (next: T) => void];

  /**
   * Formatting in the person's language: `money`, `number`, `date` (styles "short", "long" and
   * "time", with an optional time zone), `relative` and `weekdays`. There is no Intl, and
   * `toLocaleString` ignores its options.
   */
  export const format: {
    /** Money from integer minor units: format.money(1200, "JPY"). */
    money(amount: number, currency: string): string;
    /** A number with the person's separators. */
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
  /** What the TSX compiler checks elements against: only kit components exist, so there is no HTML element. */
  export namespace JSX {
    /** What an element is: an opaque kit element. */
    type Element = import("zorv").Element;
    /** What may stand as an element's type: a component, taking its props and returning a node. */
    type ElementType = (props: any) => Node;
    /** Children are passed as the `children` prop. */
    interface ElementChildrenAttribute {
      children: {};
    }
    /** What every element takes besides its props: a `key` that names it among its siblings. */
    interface IntrinsicAttributes {
      /** Names the element among its siblings, such as a row's id, so that it keeps its state and motion when the list changes. */
      key?: string | number;
    }
    /** Empty: there are no HTML elements. */
    interface IntrinsicElements {}
  }
  /** Builds an element from a type, props and key: what the TSX compiler writes for an element with one child or none. */
  export function jsx(type: (props: any) => Node, props: unknown, key?: string | number): Element;
  /** Builds an element from a type, props and key: what the TSX compiler writes for an element with several children. */
  export function jsxs(type: (props: any) => Node, props: unknown, key?: string | number): Element;
  /** Groups children without drawing anything: what `<>…</>` becomes. */
  export function Fragment(props: { children?: Node }): Element;
}

// The layout's parts: only the default-layout app imports them. Kit components from "zorv"
// go around them; the root is a row holding `Sidebar` and `AppArea`.
declare module "zorv/layout" {
  export {};
  import type { AppColor, IconName, Node, Element } from "zorv";
  /** The space the window shows: its `id`, `name`, `letter`, `color` and `reach`. */
  export interface SpaceInfo {
    /** Names the space for good. */
    id: string;
    /** The space's name, as the person gave it. */
    name: string;
    /** The letter of its mark in the column of spaces. */
    letter: string;
    /** The color of its mark. */
    color: AppColor;
    /** Where the space lives, in words, as the sidebar's header says it: "Private, on this computer", "Shared, in tallowin cloud"… */
    reach: string;
  }
  /** One app of the space: its `id`, `name`, `icon`, `color`, `description` and whether it is `open`. */
  export interface AppInfo {
    /** The app's id, its folder's name: what `openApp` takes. */
    id: string;
    /** The app's name. */
    name: string;
    /** The app's icon. */
    icon: IconName;
    /** The app's color. */
    color: AppColor;
    /** One sentence saying what the app is for. */
    description: string;
    /** The app is the one open in the app area. */
    open: boolean;
  }
  /** One of Chat's conversations: its `id`, `title`, `icon`, `color`, whether it is `open` or `busy`, and `updatedAt`. */
  export interface ConversationInfo {
    /** What `openConversation` takes. */
    id: string;
    /** Its title. */
    title: string;
    /** Its icon. */
    icon: IconName;
    /** Its color. */
    color: AppColor;
    /** It is the conversation open in the app area. */
    open: boolean;
    /** An agent is working in it now. */
    busy: boolean;
    /** When it last changed, in milliseconds since 1970. */
    updatedAt: number;
  }
  /** The space the window shows. */
  export function useSpace(): SpaceInfo;
  /** The space's apps the person uses, in their order. */
  export function useApps(): AppInfo[];
  /** Chat's conversations, newest first. Keep a section of them short, such as the five newest. */
  export function useConversations(): ConversationInfo[];
  /** Opens an app of the space in the app area, by its id. */
  export function openApp(id: string): void;
  /** Opens one of Chat's conversations in the app area, by its id. */
  export function openConversation(id: string): void;
  /** Opens Settings in the app area. */
  export function openSettings(): void;
  /** Puts the caret in the ask bar, as Ctrl+K does. */
  export function focusAsk(): void;
  /** The sidebar column, folding away with Ctrl+\: room for the window buttons at its top, its children below. */
  export function Sidebar(props: { children?: Node }): Element;
  /** The panel where the open app, Chat, the space home and Settings draw; it takes the free room of its box. Always keep it. */
  export function AppArea(props: {}): Element;
  /** The program's own sidebar part showing the space's name and where it lives. */
  export function SpaceHeader(props: {}): Element;
  /** The program's own ask bar, which asks an agent or searches the space. */
  export function AskBar(props: {}): Element;
  /** The program's own rows for Home and Chat, which tallowin fills. Always keep it. */
  export function StandardMenu(props: {}): Element;
  /** The program's own list of the space's apps, with a + to make one. It takes the free height of the sidebar and scrolls. Always keep it. */
  export function AppList(props: {}): Element;
  /** The program's own Settings row. Always keep it. */
  export function SettingsLink(props: {}): Element;
  /** A group of rows under a muted heading, as the sidebar's own. */
  export function SidebarSection(props: { title: string; children?: Node }): Element;
  /**
   * A row like an app row: a `label`, an `icon` on a tile of `color`, whether it is `selected`,
   * and `onPress`.
   * @example <SidebarItem label={c.title} icon={c.icon} color={c.color} selected={c.open} onPress={() => openConversation(c.id)} />
   */
  export function SidebarItem(props: { label: string; icon?: IconName; color?: AppColor; selected?: boolean; onPress?: () => void }): Element;
}

// The builders of schema.ts, which tallowin reads on its own: app code never imports them.
declare module "zorv/schema" {
  export {};
  /**
   * A column builder: `optional()`, `default(value)` and `was(name)`, which renames the column
   * and keeps its values.
   * @example amount: money("JPY").default(0), note: text().optional(), title: text().was("name")
   */
  export interface Column<T> {
    readonly __value: T;
    /** The column may hold null, and an insert may leave it out. */
    optional(): Column<T | null>;
    /** The value an insert that leaves it out gets, and what rows already there get when the column is new. */
    default(value: T): Column<T>;
    /** Renames the column and keeps its values. */
    was(name: string): Column<T>;
  }
  /** A text column, which can also be `searchable()`. */
  export interface TextColumn<T = string> extends Column<T> {
    /** Found by the search of the app and the ask bar: mark the columns people search by, the one naming a row first. */
    searchable(): TextColumn<T>;
    /** The column may hold null, and an insert may leave it out. */
    optional(): TextColumn<T | null>;
    /** The value an insert that leaves it out gets. */
    default(value: T): TextColumn<T>;
    /** Renames the column and keeps its values. */
    was(name: string): TextColumn<T>;
  }
  /** The members who hold an app role declared in app.json; the space's owner holds every one. */
  export interface Role {
    readonly role: string;
  }
  /**
   * The members who hold an app role (the space's owner holds every one).
   * @example .access({ write: role("editor") })
   */
  export function role(name: string): Role;
  /** The rows whose column matches a row of another of this app's tables that names the member. */
  export interface Through {
    readonly through: string;
  }
  /**
   * The rows whose column matches a row of another of this app's tables that names the member.
   * The other table is the constant it is declared in, and holds the member's id in a
   * `member: text()` column: `through(projectMembers, "project")` lets a member reach the rows
   * whose `project` matches a `projectMembers` row whose `member` is that member. Both tables
   * declare the column, with the same type, and the other table takes `.access({ write: "functions" })`
   * so that no member can add themselves to see more.
   * @example .access({ read: through(projectMembers, "project") })
   */
  export function through(table: Table<any>, column: string): Through;
  /** Who may see or change rows: "everyone" (the default), "own" (the rows the member added), a `Role` or a `Through`. */
  export type Rule = "everyone" | "own" | Role | Through;
  /** A table with its `name`, `was` to rename it and `access` for its rules; every table also gets `id` and `addedBy`, set by the program. */
  export interface Table<C> {
    readonly columns: C;
    /** Renames the table and keeps its rows. */
    was(name: string): Table<C>;
    /** Who may read and who may write its rows; "functions" lets only this app's functions.ts write. */
    access(rules: { read?: Rule | Rule[]; write?: Rule | Rule[] | "functions" }): Table<C>;
  }
  /**
   * A table of this app, named by `name` with lowercase letters, digits and `_`. Every table also
   * gets `id` and `addedBy`, set by tallowin: never declare them.
   * @example export const expenses = table("expenses", { title: text().searchable(), amount: money("JPY"), spentOn: date() });
   */
  export function table<C extends Record<string, Column<any>>>(name: string, columns: C): Table<C>;
  /** A text column. */
  export function text(): TextColumn;
  /** A column of whole numbers. */
  export function integer(): Column<number>;
  /** A column of numbers with fractions. */
  export function real(): Column<number>;
  /** A column of true or false. */
  export function boolean(): Column<boolean>;
  /** A day as "YYYY-MM-DD"; the default "today". */
  export function date(): Column<string>;
  /** An ISO moment; the default "now". */
  export function datetime(): Column<string>;
  /** Money in the currency's minor units, such as money("JPY"); show it with `format.money`. */
  export function money(currency: string): Column<number>;
  /** A column of JSON values, such as a stroke's points; its rows read them as `Json`. */
  export function json(): Column<import("zorv").Json>;
  /** A kept file, as a `FileRef`; no default. */
  export function file(): Column<import("zorv").FileRef>;
  /** A color the person picked, as a `HexColor` "#RRGGBB" in capitals. */
  export function color(): Column<import("zorv").HexColor>;
}

/** For components typed the React way, as `JSX.Element`: the same opaque kit element. */
declare namespace JSX { type Element = import("zorv").Element; }
