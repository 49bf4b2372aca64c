// The module "zorv:runtime": the script half of an app run. It holds the app's
// component tree (fibers), renders components with their hooks, reconciles what they
// return against the last screen, and commits each successful pass as one list of tree
// operations for the view. The app loop drives it through the entry points at the end
// of this file; app code reaches it through the modules "zorv", "zorv/layout" and
// "zorv/jsx-runtime".
//
// Invariants after every commit:
// - fiber 0 is the root; every other live fiber is listed once in its parent's children;
// - hosts and texts own one node id each; roots, components and fragments own none;
// - a container (root or host) holds in `nodes` exactly the top nodes of its children;
// - a failed pass leaves the tree as it was (fiber and node counters stay advanced).
//
// Operations travel in one flat list, each as its number followed by its fields:
// 0 node kind props (create), 1 node text (create text), 2 node text (set text),
// 3 node changes (set props), 4 parent child (append), 5 parent child before (insert
// before), 6 parent child (remove). One list, not one array per operation: a first
// render of a long list writes thousands of operations.
const host = globalThis.__zorv_host || {};
delete globalThis.__zorv_host;
const native = globalThis.__zorv_native || {};
delete globalThis.__zorv_native;

const ELEMENT = Symbol.for("zorv.element");
const KIT = Symbol.for("zorv.kit");
const PART = Symbol.for("zorv.part");
const SQL = Symbol.for("zorv.sql");
export const Fragment = Symbol.for("zorv.fragment");

// Hook kinds.
const STATE = 1, MEMO = 2, REF = 3, EFFECT = 4, QUERY = 5, STORED = 6, PUSHED = 7, EVENT = 8, CHANNEL = 10, PAGES = 11;
// Fiber kinds.
const ROOT = 0, HOST = 1, TEXT = 2, FRAGMENT = 3, COMPONENT = 4;
// Render modes: new hooks, the same hooks again, or (after a reload) the same hooks
// when they still match, else new ones.
const FRESH = 0, REPLAY = 1, REPLAY_OR_FRESH = 2;
const MAX_DEPTH = 256;

// Handles: script values the native side names by number (toast actions).
const handles = new Map();
let nextHandle = 1;
const keep = (value) => { handles.set(nextHandle, value); return nextHandle++; };

// ---- Elements

export const jsx = (type, props, key) =>
  ({ $$typeof: ELEMENT, type, props: props == null ? {} : props, key: key == null ? null : String(key) });
export const jsxs = jsx;
export const jsxDEV = jsx;

export const createElement = (type, config, ...children) => {
  const props = {};
  let key;
  if (config != null) {
    for (const name in config) {
      if (name === "key") key = config.key;
      else props[name] = config[name];
    }
  }
  if (children.length === 1) props.children = children[0];
  else if (children.length > 1) props.children = children;
  return jsx(type, props, key);
};

const maker = (kind, name, part) => {
  const component = function (props) { return jsx(component, props); };
  Object.defineProperty(component, "name", { value: name });
  component[KIT] = kind;
  if (part !== undefined) component[PART] = part;
  return Object.freeze(component);
};
export const kit = (kind, name) => maker(kind, name);
export const part = (partName, name) => maker("part", name, partName);

// ---- Reading what a component returned
// An element record is one of {t: TEXT, text}, {t: HOST, kind, key, props, handlers,
// children}, {t: COMPONENT, type, name, key, props}, {t: FRAGMENT, key, children},
// or null for an empty place.

// One frozen empty list stands for every empty children, nodes and hooks list: such
// lists are only ever replaced, never pushed to, and one allocation less per fiber
// counts when a screen holds thousands.
const NONE = Object.freeze([]);

const invalidType = (type) => {
  if (typeof type === "string")
    return new TypeError("<" + type + "> is not a kit component: import Box, Text or another component from \"zorv\"");
  const what = type === undefined ? "undefined (is an import or export missing?)" : type === null ? "null" : typeof type;
  return new TypeError("A JSX element has an invalid type: expected a component, got " + what);
};

const childList = (children) => {
  if (children === undefined || children === null) return NONE;
  return Array.isArray(children) ? children : [children];
};

// A prop name like onPress: "on" and an ASCII capital (what /^on[A-Z]/ tests, without
// running a regular expression for every function prop).
const isHandlerName = (name) => {
  if (name.length < 3 || name.charCodeAt(0) !== 111 || name.charCodeAt(1) !== 110) return false;
  const third = name.charCodeAt(2);
  return third >= 65 && third <= 90;
};

// The names for-in visits: for props made as object literals (JSX makes them so) the own
// names, which this engine lists faster than it runs a for-in.
const propNames = (props) => {
  if (Object.getPrototypeOf(props) === Object.prototype) return Object.keys(props);
  const names = [];
  for (const name in props) names.push(name);
  return names;
};

// A host's props as the view gets them: no children, no functions, no undefined; each
// handler (a function under a name like onPress) is kept aside and its name set to true.
// `count` is the number of shown props, which spares the commit a second walk over them.
const hostElement = (kind, props, key, partName) => {
  const shown = {};
  let count = 0;
  let handlers = null;
  let children = NONE;
  const names = propNames(props);
  for (let i = 0; i < names.length; i++) {
    const name = names[i];
    const value = props[name];
    if (name === "children") { children = childList(value); continue; }
    if (typeof value === "function") {
      if (isHandlerName(name)) {
        if (handlers === null) handlers = {};
        handlers[name] = value;
      }
      continue;
    }
    if (value !== undefined) { shown[name] = value; count++; }
  }
  if (partName !== undefined) {
    if (!("name" in shown)) count++;
    shown.name = partName;
  }
  const motion = motionOf(props.animate);
  if (motion !== null) {
    const had = "animate" in shown;
    handlers = withMotion(shown, handlers, motion, props.onMotionEnd);
    count += ("animate" in shown ? 1 : 0) - (had ? 1 : 0);
  }
  if (handlers !== null) for (const name in handlers) { shown[name] = true; count++; }
  return { t: HOST, kind, key, props: shown, count, handlers, children };
};

// The native readers of elements and of host props (the engine's), for what they read
// as normalize and hostElement do; they leave the rest to these by answering undefined.
if (native.setup !== undefined) native.setup(NONE, ELEMENT, Fragment, KIT);
const nativeHostElement = native.hostElement;
const nativeNormalize = native.normalize;

const normalize = (node) => {
  if (nativeNormalize !== undefined) {
    const read = nativeNormalize(node);
    if (read !== undefined) return read;
  }
  if (node === null || node === undefined || node === true || node === false) return null;
  const type = typeof node;
  if (type === "string") return { t: TEXT, text: node };
  if (type === "number" || type === "bigint") return { t: TEXT, text: String(node) };
  if (Array.isArray(node)) return { t: FRAGMENT, key: null, children: node };
  if (type === "object" && node.$$typeof === ELEMENT) {
    const elementType = node.type;
    const props = node.props || {};
    if (elementType === Fragment) return { t: FRAGMENT, key: node.key, children: childList(props.children) };
    if (typeof elementType === "function") {
      const kind = elementType[KIT];
      if (kind !== undefined) {
        if (kind !== "part" && nativeHostElement !== undefined) {
          const read = nativeHostElement(kind, props, node.key);
          if (read !== undefined) return read;
        }
        return hostElement(kind, props, node.key, kind === "part" ? elementType[PART] : undefined);
      }
      return { t: COMPONENT, type: elementType, name: elementType.name || "Anonymous", key: node.key, props };
    }
    throw invalidType(elementType);
  }
  if (type === "function")
    throw new TypeError("A function is not valid as a child: render it as <" + (node.name || "Component") + " /> or call it");
  if (type === "object" && typeof node[Symbol.iterator] === "function")
    return { t: FRAGMENT, key: null, children: [...node] };
  throw new TypeError("An object is not valid as a child (keys: " + Object.keys(node).join(", ") +
    "): render one of its fields, or a list of elements");
};

// ---- The tree

const fibers = new Map();   // fiber id -> fiber
const nodes = new Map();    // node id of a host -> fiber
const root = { id: 0, tag: ROOT, parent: null, depth: 0, key: 0, children: [], nodes: [] };
fibers.set(0, root);
let nextFiber = 1;
let nextNode = 1;
let rootType = null;
let invalidated = [];       // fiber ids whose state changed, in order
let waitingEffects = null;  // {cleanups, runs} of the last commit, until effects() runs them
const querySlots = new Map();  // query slot id -> slot
const eventSlots = new Set();
const channelSlots = new Set();
const pagesFibers = new Set();  // fibers that draw the app's pages
const pushedFibers = new Set();  // fibers with pushed slots (each fiber counts them in .pushed)
// This engine hashes object keys of maps and sets poorly (pointer multiples share
// buckets), so per-pass marks live on the fibers themselves, stamped with the pass.
let passStamp = 0;

const componentsAbove = (fiber) => {
  const names = [];
  for (let at = fiber; at; at = at.parent) if (at.tag === COMPONENT) names.push(at.name);
  return names;
};

const containerOf = (fiber) => {
  let at = fiber;
  while (at.tag !== HOST && at.tag !== ROOT) at = at.parent;
  return at;
};

const topNodes = (fiber, out) => {
  if (fiber.tag === HOST || fiber.tag === TEXT) { out.push(fiber.node); return out; }
  const children = fiber.children;
  for (let i = 0; i < children.length; i++) topNodes(children[i], out);
  return out;
};

const engineError = (message) => {
  const error = new Error(message);
  error.name = "";
  return error;
};

const mismatch = (name) => engineError("<" + name + "> called its hooks in a different order or number than on its " +
  "last render. Call hooks at the top of the component, never inside conditions, loops or after an early return");

// ---- Hooks

// The component rendering now, or null. One frame object serves every render (renders
// never nest): its hooks and effects start as NONE and become lists at their first item.
let frame = null;
const theFrame = { fiber: null, name: "", hooks: NONE, cursor: 0, mode: FRESH, effects: NONE, broken: false };

const slot = (kind) => {
  const f = frame;
  if (f === null) throw new Error("Hooks can only be called inside a component while it renders");
  if (f.mode === FRESH) {
    const made = { id: nextHandle++, kind, fiber: f.fiber };
    if (f.hooks === NONE) f.hooks = [made]; else f.hooks.push(made);
    f.cursor++;
    return [made, true];
  }
  const stored = f.hooks[f.cursor];
  if (stored === undefined || stored.kind !== kind) {
    f.broken = true;
    throw mismatch(f.name);
  }
  f.cursor++;
  return [stored, false];
};

const invalidate = (fiber) => { invalidated.push(fiber.id); };

const sameDeps = (a, b) => {
  if (!Array.isArray(a) || !Array.isArray(b) || a.length !== b.length) return false;
  for (let i = 0; i < a.length; i++) if (!Object.is(a[i], b[i])) return false;
  return true;
};

export const useState = (initial) => {
  const [s, fresh] = slot(STATE);
  if (fresh) {
    s.value = typeof initial === "function" ? initial() : initial;
    const fiber = s.fiber;
    s.set = (next) => {
      const value = typeof next === "function" ? next(s.value) : next;
      if (Object.is(value, s.value)) return;
      s.value = value;
      invalidate(fiber);
    };
  }
  return [s.value, s.set];
};

export const useMemo = (factory, deps) => {
  const [s] = slot(MEMO);
  if (!s.ready || s.stale || deps === undefined || !sameDeps(deps, s.deps)) {
    s.value = factory();
    s.deps = deps;
    s.ready = true;
    s.stale = false;
  }
  return s.value;
};

export const useCallback = (callback, deps) => useMemo(() => callback, deps);

export const useRef = (initial) => {
  const [s, fresh] = slot(REF);
  if (fresh) s.object = { current: initial };
  return s.object;
};

export const useEffect = (effect, deps) => {
  const [s] = slot(EFFECT);
  if (!s.ran || s.stale || deps === undefined || !sameDeps(deps, s.deps)) {
    s.next = effect;
    s.nextDeps = deps;
    if (frame.effects === NONE) frame.effects = [s]; else frame.effects.push(s);
  }
};

const pushedValues = new Map();
export const pushed = (key, fallback) => {
  slot(PUSHED);
  return pushedValues.has(key) ? pushedValues.get(key) : fallback;
};
export const useMembers = () => pushed("members", []);

export const useEvent = (app, name, handler) => {
  const [s] = slot(EVENT);
  s.app = String(app);
  s.name = String(name);
  s.handler = handler;
};

export const useChannel = (topic, handler) => {
  const [s] = slot(CHANNEL);
  s.topic = String(topic);
  s.handler = handler;
};

// ---- Render passes
// A pass renders and reconciles without touching the committed tree. The changes it
// plans for a fiber that existed before it wait on the fiber itself, in the fields named
// pending..., valid while the fiber's pendingStamp is the pass's stamp; the pass lists
// each such fiber once, in the order its first change was planned. (Fields on the fiber
// rather than an entry object or a map keyed by fibers: an update of a long list plans a
// change for every fiber of it.)

const newPass = (reload) => {
  renderingAtFault = NONE;
  return { stamp: ++passStamp, pending: [], created: [], effects: [], firstNew: nextFiber, reload, made: [] };
};

const touch = (pass, fiber) => {
  if (fiber.pendingStamp === pass.stamp) return;
  fiber.pendingStamp = pass.stamp;
  fiber.pendingChildren = undefined;
  if (fiber.tag === HOST) { fiber.pendingProps = undefined; fiber.pendingCount = 0; fiber.pendingHandlers = undefined; }
  else if (fiber.tag === TEXT) fiber.pendingText = undefined;
  else if (fiber.tag === COMPONENT) {
    fiber.pendingProps = undefined; fiber.pendingType = undefined; fiber.pendingName = undefined; fiber.pendingHooks = undefined;
  }
  pass.pending.push(fiber);
};

// What attempt() answers when a replay after a reload found other hooks: render fresh.
const RETRY = {};

// The components that were rendering when a render threw, innermost first; the app loop
// takes them when it reports the fault.
let renderingAtFault = NONE;
export const takeRenderingAtFault = () => {
  const names = renderingAtFault;
  renderingAtFault = NONE;
  return names;
};

// Renders one component once; the frame then holds the hooks and effects of the render.
const attempt = (pass, fiber, type, props, name, mode) => {
  const f = theFrame;
  f.fiber = fiber; f.name = name; f.hooks = mode === FRESH ? NONE : fiber.hooks; f.cursor = 0; f.mode = mode;
  f.effects = NONE; f.broken = false;
  frame = f;
  let value;
  try {
    value = type(props);
  } catch (error) {
    if (f.broken && mode === REPLAY_OR_FRESH) return RETRY;
    renderingAtFault = componentsAbove(fiber);
    throw error;
  } finally {
    frame = null;
    f.fiber = null;  // the frame must not keep a fiber alive once it is dropped
    if (mode === FRESH) for (let i = 0; i < f.hooks.length; i++) pass.made.push(f.hooks[i]);
  }
  if (mode !== FRESH && f.cursor !== f.hooks.length) {
    if (mode === REPLAY_OR_FRESH) return RETRY;
    throw mismatch(name);
  }
  return value;
};

const renderComponent = (pass, fiber, element) => {
  const isNew = fiber.id >= pass.firstNew;
  const mode = isNew ? FRESH : pass.reload ? REPLAY_OR_FRESH : REPLAY;
  const type = element ? element.type : fiber.type;
  const props = element ? element.props : fiber.props;
  const name = element ? element.name : fiber.name;
  let value = attempt(pass, fiber, type, props, name, mode);
  let retried = false;
  if (value === RETRY) {
    value = attempt(pass, fiber, type, props, name, FRESH);
    retried = true;
  }
  const hooks = theFrame.hooks;
  const effects = theFrame.effects;
  fiber.renderedStamp = pass.stamp;
  if (isNew) fiber.hooks = hooks;
  else if (retried) { touch(pass, fiber); fiber.pendingHooks = hooks; }
  if (element && !isNew) {
    touch(pass, fiber);
    fiber.pendingName = name; fiber.pendingType = type; fiber.pendingProps = props;
  }
  try {
    const top = normalize(value);
    if (top === null) reconcile(pass, fiber, NONE, false);
    else if (top.t === FRAGMENT && top.key == null) reconcile(pass, fiber, top.children, false);
    else if (!sameOnlyChild(pass, fiber, top)) reconcile(pass, fiber, [top], true);
  } catch (error) {
    // What the component rendered failed; a component below that failed was named already.
    if (renderingAtFault === NONE) renderingAtFault = componentsAbove(fiber);
    throw error;
  }
  for (let i = 0; i < effects.length; i++) pass.effects.push(effects[i]);
};

const matches = (pass, fiber, element) => {
  if (fiber.tag !== element.t) return false;
  if (fiber.tag === HOST) return fiber.kind === element.kind;
  if (fiber.tag === COMPONENT) return fiber.type === element.type || (pass.reload && fiber.name === element.name);
  return true;
};

// Every fiber is made with all the fields of its kind at once, so that fibers of one
// kind share one shape.
const makeFiber = (parent, depth, element, key) => {
  const t = element.t;
  if (t === HOST)
    return { id: nextFiber++, tag: t, parent, depth, key, children: NONE, kind: element.kind, props: element.props,
      count: element.count, handlers: element.handlers, node: nextNode++, nodes: NONE };
  if (t === TEXT) return { id: nextFiber++, tag: t, parent, depth, key, children: NONE, text: element.text, node: nextNode++ };
  if (t === COMPONENT)
    return { id: nextFiber++, tag: t, parent, depth, key, children: NONE, name: element.name, type: element.type,
      props: element.props, hooks: NONE };
  return { id: nextFiber++, tag: t, parent, depth, key, children: NONE };
};

const createFiber = (pass, parent, element, key) => {
  const depth = parent.depth + 1;
  if (depth > MAX_DEPTH) {
    const names = componentsAbove(parent);
    throw engineError("the screen is nested more than " + MAX_DEPTH + " levels deep; does <" + (names[0] || "") +
      "> render itself without end?");
  }
  const fiber = makeFiber(parent, depth, element, key);
  fibers.set(fiber.id, fiber);
  pass.created.push(fiber);
  if (element.t === COMPONENT) renderComponent(pass, fiber, null);
  else if (element.t !== TEXT) reconcile(pass, fiber, element.children, false);
  return fiber;
};

// Old children lists up to this long are searched in place rather than through a map.
const SHORT_LIST = 8;

// The old child a key finds, as a map from each old child's key to the last child with
// that key would give it, each key given out once; `taken` marks the children given out.
const takeShort = (children, key, taken) => {
  for (let i = children.length - 1; i >= 0; i--) {
    const child = children[i];
    if (child.key !== key) continue;
    if (child.takenStamp === taken) return undefined;
    child.takenStamp = taken;
    return child;
  }
  return undefined;
};

// The common case of a host holding one text, as a Text does: a string (or number) in
// the place of an older text child keeps that child, and only its text may change.
// What the general road below gives, without building an element for the text.
const sameTextChild = (pass, child, item) => {
  if (child.tag !== TEXT || child.key !== 0) return false;
  const type = typeof item;
  if (type !== "string" && type !== "number") return false;
  const text = type === "string" ? item : String(item);
  if (text !== child.text) { touch(pass, child); child.pendingText = text; }
  return true;
};

// An older fiber that an element of the same kind matched takes the element's changes.
const rerender = (pass, found, element) => {
  if (element.t === COMPONENT) renderComponent(pass, found, element);
  else if (element.t === HOST) {
    touch(pass, found);
    found.pendingProps = element.props;
    found.pendingCount = element.count;
    found.pendingHandlers = element.handlers;
    reconcile(pass, found, element.children, false);
  } else if (element.t === TEXT) {
    if (element.text !== found.text) { touch(pass, found); found.pendingText = element.text; }
  } else reconcile(pass, found, element.children, false);
};

// A component's one element in the place of its one older child with the same key and
// kind, the common case of a re-render: the child stays and takes the element. False
// when the general road must decide.
const sameOnlyChild = (pass, parent, element) => {
  if (element === null || parent.id >= pass.firstNew) return false;
  const before = parent.children;
  if (before.length !== 1) return false;
  const child = before[0];
  const key = element.t !== TEXT && element.key != null ? element.key : 0;
  if (child.key !== key || !matches(pass, child, element)) return false;
  rerender(pass, child, element);
  return true;
};

// `normalized` says the items are element records already.
const reconcile = (pass, parent, items, normalized) => {
  const existed = parent.id < pass.firstNew;
  const before = existed ? parent.children : NONE;
  if (items.length === 0 && before.length === 0) return;  // a leaf stays a leaf (its list is NONE)
  if (items.length === 1 && before.length === 1 && !normalized && sameTextChild(pass, before[0], items[0])) return;
  let old = null;
  let taken = 0;
  if (before.length > SHORT_LIST) {
    old = new Map();
    for (let i = 0; i < before.length; i++) old.set(before[i].key, before[i]);
  } else if (before.length > 0) taken = ++passStamp;
  // The new children list is only made once it departs from the old one: most updates
  // give every parent the children it had.
  let list = existed ? null : [];
  let count = 0;
  for (let i = 0; i < items.length; i++) {
    const element = normalized ? items[i] : normalize(items[i]);
    if (element === null) continue;
    const key = element.t !== TEXT && element.key != null ? element.key : i;
    let found;
    // A position is the key of at most one child, so an unkeyed element finds the child
    // at its own place without a search when that child has the same position as key.
    if (key === i && i < before.length && before[i].key === i) found = before[i];
    else if (old !== null) {
      found = old.get(key);
      if (found !== undefined) old.delete(key);
    } else if (taken !== 0) found = takeShort(before, key, taken);
    let child;
    if (found === undefined || !matches(pass, found, element)) child = createFiber(pass, parent, element, key);
    else {
      child = found;
      rerender(pass, found, element);
    }
    if (list === null && before[count] !== child) list = before.slice(0, count);
    if (list !== null) list.push(child);
    count++;
  }
  if (!existed) parent.children = count === 0 ? NONE : list;
  else if (list !== null || count !== before.length) {
    touch(pass, parent);
    parent.pendingChildren = list !== null ? list : before.slice(0, count);
  }
};

// ---- Commit
// Operations are written into one flat list, each as its number and then its fields.

const CREATE = 0, CREATE_TEXT = 1, SET_TEXT = 2, SET_PROPS = 3, APPEND = 4, INSERT_BEFORE = 5, REMOVE = 6;

// Whether two prop values are the same once they cross as JSON.
const isPlain = (value) => {
  const type = typeof value;
  return type === "string" || type === "boolean" || value === null || (type === "number" && Number.isFinite(value));
};
const sameJson = (a, b) => {
  if (a === b) return true;
  if (isPlain(a) && isPlain(b)) return false;
  return JSON.stringify(a) === JSON.stringify(b);
};

// The props to send: new or changed values, and null for each prop that is gone. Both
// maps are a host's shown props, plain objects made by hostElement, which hold no
// functions; `beforeCount` is how many props `before` shows. When every prop of
// `before` is also in `after`, nothing is gone and `before` is not walked.
const propChanges = (before, beforeCount, after, afterCount) => {
  if (beforeCount === 0 && afterCount === 0) return null;
  let changes = null;
  let kept = 0;
  const names = Object.keys(after);
  for (let i = 0; i < names.length; i++) {
    const name = names[i];
    const old = before[name];
    const value = after[name];
    if (old === value) { kept++; continue; }
    const held = name in before;
    if (held && typeof old !== "function") kept++;  // a function is inherited, never a shown prop
    if (!held || !sameJson(old, value)) (changes || (changes = {}))[name] = value;
  }
  if (kept === beforeCount) return changes;
  const old = Object.keys(before);
  for (let i = 0; i < old.length; i++) if (!(old[i] in after)) (changes || (changes = {}))[old[i]] = null;
  return changes;
};

// Takes a fiber and everything below it out of the tree; effect slots whose clean-up
// must run go to `cleanups`. A dropped fiber lets go of its parent, so that a removed
// subtree is freed at once instead of waiting for the engine's cycle collector.
const dropSubtree = (fiber, cleanups) => {
  const stack = [fiber];
  while (stack.length > 0) {
    const at = stack.pop();
    if (!fibers.delete(at.id)) continue;
    if (at.tag === HOST) nodes.delete(at.node);
    else if (at.tag === COMPONENT) dropHooks(at, at.hooks, cleanups);
    at.parent = null;
    for (let i = at.children.length - 1; i >= 0; i--) stack.push(at.children[i]);
  }
};

const dropHooks = (fiber, hooks, cleanups) => {
  let released = null;
  for (let i = 0; i < hooks.length; i++) {
    const hook = hooks[i];
    if (hook.kind === EFFECT) cleanups.push(hook);
    else if (hook.kind === QUERY) { querySlots.delete(hook.id); (released || (released = [])).push(hook.id); }
    else if (hook.kind === EVENT) eventSlots.delete(hook);
    else if (hook.kind === CHANNEL) channelSlots.delete(hook);
    else if (hook.kind === PUSHED) forgetPushed(fiber);
    else if (hook.kind === PAGES) pagesFibers.delete(fiber);
  }
  if (released !== null) host.unwatch(released);
};

const forgetPushed = (fiber) => {
  fiber.pushed = (fiber.pushed || 1) - 1;
  if (fiber.pushed === 0) pushedFibers.delete(fiber);
};

const registerHooks = (fiber, hooks) => {
  for (let i = 0; i < hooks.length; i++) {
    const hook = hooks[i];
    if (hook.kind === QUERY) querySlots.set(hook.id, hook);
    else if (hook.kind === EVENT) eventSlots.add(hook);
    else if (hook.kind === CHANNEL) channelSlots.add(hook);
    else if (hook.kind === PUSHED) { fiber.pushed = (fiber.pushed || 0) + 1; pushedFibers.add(fiber); }
    else if (hook.kind === PAGES) pagesFibers.add(fiber);
  }
};

const sameList = (a, b) => {
  if (a.length !== b.length) return false;
  for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
  return true;
};

// Places a container's children: the nodes on a longest increasing run of their old
// positions stay, every other node is appended or inserted before the next staying one.
const place = (container, out) => {
  const desired = [];
  const children = container.children;
  for (let i = 0; i < children.length; i++) {
    const child = children[i];
    if (child.tag === HOST || child.tag === TEXT) desired.push(child.node); else topNodes(child, desired);
  }
  const current = container.nodes;
  const parentNode = container.tag === ROOT ? 0 : container.node;
  if (current.length === 0) {
    // Nothing stays: every node is appended in order (the common case of a new container).
    for (let i = 0; i < desired.length; i++) out.push(APPEND, parentNode, desired[i]);
    container.nodes = desired;
    return;
  }
  if (sameList(desired, current)) return;
  const position = new Map();
  for (let i = 0; i < current.length; i++) position.set(current[i], i);
  const tails = [];      // indexes into desired
  const previous = new Array(desired.length).fill(-1);
  for (let i = 0; i < desired.length; i++) {
    const p = position.get(desired[i]);
    if (p === undefined) continue;
    let low = 0, high = tails.length;
    while (low < high) {
      const middle = (low + high) >> 1;
      if (position.get(desired[tails[middle]]) < p) low = middle + 1; else high = middle;
    }
    previous[i] = low > 0 ? tails[low - 1] : -1;
    tails[low] = i;
  }
  const stays = new Array(desired.length).fill(false);
  for (let i = tails.length > 0 ? tails[tails.length - 1] : -1; i >= 0; i = previous[i]) stays[i] = true;
  const before = new Array(desired.length);  // the staying node each moved node goes before, or -1
  let nextStaying = -1;
  for (let i = desired.length - 1; i >= 0; i--) {
    if (stays[i]) nextStaying = desired[i]; else before[i] = nextStaying;
  }
  for (let i = 0; i < desired.length; i++) {
    if (stays[i]) continue;
    if (before[i] < 0) out.push(APPEND, parentNode, desired[i]);
    else out.push(INSERT_BEFORE, parentNode, desired[i], before[i]);
  }
  container.nodes = desired;
};

// Applies the planned changes of one older fiber (step one of the commit).
const applyPending = (fiber, updateOps, removals, cleanups) => {
  const children = fiber.pendingChildren;
  if (children !== undefined) {
    const keep = ++passStamp;
    for (let i = 0; i < children.length; i++) children[i].keepStamp = keep;
    const before = fiber.children;
    for (let i = 0; i < before.length; i++) if (before[i].keepStamp !== keep) removals.push(before[i], fiber);
    fiber.children = children;
    fiber.pendingChildren = undefined;
  }
  if (fiber.tag === HOST) {
    if (fiber.pendingProps === undefined) return;
    const changes = propChanges(fiber.props, fiber.count, fiber.pendingProps, fiber.pendingCount);
    if (changes !== null) updateOps.push(SET_PROPS, fiber.node, changes);
    fiber.props = fiber.pendingProps;
    fiber.count = fiber.pendingCount;
    fiber.handlers = fiber.pendingHandlers;
    fiber.pendingProps = undefined;
    fiber.pendingHandlers = undefined;
  } else if (fiber.tag === TEXT) {
    if (fiber.pendingText === undefined) return;
    updateOps.push(SET_TEXT, fiber.node, fiber.pendingText);
    fiber.text = fiber.pendingText;
    fiber.pendingText = undefined;
  } else if (fiber.tag === COMPONENT) {
    if (fiber.pendingType !== undefined) {
      fiber.name = fiber.pendingName; fiber.type = fiber.pendingType; fiber.props = fiber.pendingProps;
      fiber.pendingName = undefined; fiber.pendingType = undefined; fiber.pendingProps = undefined;
    }
    if (fiber.pendingHooks !== undefined) {
      dropHooks(fiber, fiber.hooks, cleanups);
      fiber.hooks = fiber.pendingHooks;
      fiber.pendingHooks = undefined;
      registerHooks(fiber, fiber.hooks);
    }
  }
};

const byId = (a, b) => a.id - b.id;

// The containers sorted by depth from the deepest, then by id: gathered into one list
// per depth (a first render marks thousands, and a sort calling back into the script
// for each comparison costs more than the placing), each list sorted by id unless it
// already is, as lists of new hosts are.
const deepestFirst = (containers) => {
  if (containers.length < 2) return containers;
  const levels = [];
  let deepest = 0;
  for (let i = 0; i < containers.length; i++) {
    const container = containers[i];
    const level = levels[container.depth];
    if (level === undefined) levels[container.depth] = [container]; else level.push(container);
    if (container.depth > deepest) deepest = container.depth;
  }
  const out = [];
  for (let depth = deepest; depth >= 0; depth--) {
    const level = levels[depth];
    if (level === undefined) continue;
    let sorted = true;
    for (let i = 1; i < level.length && sorted; i++) sorted = level[i - 1].id < level[i].id;
    if (!sorted) level.sort(byId);
    for (let i = 0; i < level.length; i++) out.push(level[i]);
  }
  return out;
};

const commit = (pass) => {
  const removeOps = [], createOps = [], updateOps = [], placeOps = [];
  const cleanups = [];
  const removals = [];   // pairs of a removed child and its old parent, flat
  const marked = [];
  const stamp = pass.stamp;
  const mark = (container) => {
    if (container.markedStamp !== stamp) { container.markedStamp = stamp; marked.push(container); }
  };
  const pending = pass.pending;
  for (let i = 0; i < pending.length; i++) {
    const fiber = pending[i];
    const moved = fiber.pendingChildren !== undefined;
    applyPending(fiber, updateOps, removals, cleanups);
    if (moved) mark(containerOf(fiber));
  }
  const created = pass.created;
  for (let i = 0; i < created.length; i++) {
    const fiber = created[i];
    if (fiber.tag === TEXT) createOps.push(CREATE_TEXT, fiber.node, fiber.text);
    else if (fiber.tag === HOST) {
      createOps.push(CREATE, fiber.node, fiber.kind, fiber.props);
      nodes.set(fiber.node, fiber);
      if (fiber.children.length > 0) mark(fiber);  // a new host without children has nothing to place
    } else if (fiber.tag === COMPONENT && fiber.hooks.length > 0) registerHooks(fiber, fiber.hooks);
  }
  const emptied = [];    // containers that lost nodes, each with the set of them in .removed
  for (let i = 0; i < removals.length; i += 2) {
    const child = removals[i];
    const container = containerOf(removals[i + 1]);
    const parentNode = container.tag === ROOT ? 0 : container.node;
    if (container.removedStamp !== stamp) { container.removedStamp = stamp; container.removed = new Set(); emptied.push(container); }
    const top = topNodes(child, []);
    for (let j = 0; j < top.length; j++) { removeOps.push(REMOVE, parentNode, top[j]); container.removed.add(top[j]); }
    dropSubtree(child, cleanups);
  }
  for (let i = 0; i < emptied.length; i++) {
    const container = emptied[i];
    const removed = container.removed;
    container.nodes = container.nodes.filter((n) => !removed.has(n));
    container.removed = undefined;
  }
  const containers = removals.length === 0 ? marked : marked.filter((c) => fibers.has(c.id));
  const placing = deepestFirst(containers);
  for (let i = 0; i < placing.length; i++) place(placing[i], placeOps);
  for (let i = 0; i < pass.effects.length; i++) cleanups.push(pass.effects[i]);
  if (cleanups.length > 0 || pass.effects.length > 0) waitingEffects = { cleanups, runs: pass.effects };
  return removeOps.concat(createOps, updateOps, placeOps);
};

// Undoes a failed pass: the fibers it made leave the tree and the queries their fresh
// hooks watched are released; older fibers were not touched, but for their plans.
const rollback = (pass) => {
  for (const fiber of pass.pending) {
    fiber.pendingStamp = 0;
    fiber.pendingChildren = undefined;
    fiber.pendingProps = undefined;
    fiber.pendingHandlers = undefined;
    fiber.pendingText = undefined;
    fiber.pendingType = undefined;
    fiber.pendingName = undefined;
    fiber.pendingHooks = undefined;
  }
  for (const fiber of pass.created) fibers.delete(fiber.id);
  const released = [];
  for (const made of pass.made) if (made.kind === QUERY && !querySlots.has(made.id)) released.push(made.id);
  if (released.length > 0) host.unwatch(released);
};

const runPass = (pass, body) => {
  try {
    body();
  } catch (error) {
    rollback(pass);
    throw error;
  }
  return commit(pass);
};

// ---- Entry points of the app loop

let adopted = null;
export const adopt = (app) => {
  if (typeof app.default !== "function") throw new TypeError("app.tsx must export its root component as the default export");
  adopted = app;
  rootType = app.default;
};
export const adoptedApp = () => adopted;

const staleSlots = (flag) => {
  for (const fiber of fibers.values())
    if (fiber.tag === COMPONENT)
      for (const hook of fiber.hooks) if (hook.kind === MEMO || hook.kind === EFFECT) hook.stale = flag;
};

// Renders the app's root component; with `reload` the app's code changed, so components
// keep their fibers by name and every memo and effect runs again.
export const mount = (reload) => {
  if (typeof rootType !== "function") throw engineError("the app's root component could not be read");
  if (reload) staleSlots(true);
  invalidated = [];
  const pass = newPass(reload);
  const element = { t: COMPONENT, type: rootType, name: rootType.name || "App", key: null, props: {} };
  try {
    return settled(runPass(pass, () => reconcile(pass, root, [element], true)));
  } catch (error) {
    if (reload) staleSlots(false);
    throw error;
  }
};

// The title of the page the app shows: with a frame the first page anywhere, else only
// a page that is the app's first top-level node.
const openingTitle = (framed) => {
  let page = null;
  if (framed) {
    const stack = [root];
    while (stack.length > 0 && page === null) {
      const at = stack.pop();
      if (at.tag === HOST && at.kind === "page") page = at;
      for (let i = at.children.length - 1; i >= 0; i--) stack.push(at.children[i]);
    }
  } else if (root.nodes.length > 0) {
    const first = nodes.get(root.nodes[0]);
    if (first !== undefined && first.kind === "page") page = first;
  }
  const title = page === null ? undefined : page.props.title;
  return typeof title === "string" ? title : typeof title === "number" ? String(title) : null;
};

let framedPages = false;
const settled = (ops) => ({ ops, effects: waitingEffects !== null, title: openingTitle(framedPages) });

const isBelowRendered = (fiber, stamp) => {
  for (let at = fiber; at; at = at.parent) if (at.renderedStamp === stamp) return true;
  return false;
};

// Renders the components whose state changed since the last pass. Null when there are
// none; {looped: true} when `atLimit` says the loop already rendered too often (the
// changes are then dropped).
export const update = (atLimit) => {
  if (invalidated.length === 0) return null;
  const taken = invalidated;
  invalidated = [];
  if (atLimit) return { looped: true };
  const seen = ++passStamp;
  const list = [];
  for (const id of taken) {
    const fiber = fibers.get(id);
    if (fiber !== undefined && fiber.tag === COMPONENT && fiber.seenStamp !== seen) { fiber.seenStamp = seen; list.push(fiber); }
  }
  if (list.length === 0) return update(atLimit);
  list.sort((a, b) => a.depth - b.depth || a.id - b.id);
  const pass = newPass(false);
  try {
    return settled(runPass(pass, () => {
      for (const fiber of list) if (!isBelowRendered(fiber, pass.stamp)) renderComponent(pass, fiber, null);
    }));
  } catch (error) {
    for (const id of taken) invalidated.push(id);
    throw error;
  }
};

// Drops the whole tree without operations for the view; the clean-ups still run.
export const unmount = () => {
  const cleanups = [];
  for (const child of root.children) dropSubtree(child, cleanups);
  root.children = [];
  root.nodes = [];
  if (cleanups.length > 0) waitingEffects = { cleanups, runs: [] };
  return waitingEffects !== null;
};

// Runs the clean-ups, then the effects, of the last commit. Every function is tried;
// the first error is thrown afterwards.
export const effects = () => {
  const waiting = waitingEffects;
  waitingEffects = null;
  if (waiting === null) return null;
  let first = null;
  for (const s of waiting.cleanups) {
    const cleanup = s.cleanup;
    if (typeof cleanup !== "function") continue;
    s.cleanup = undefined;
    try { cleanup(); } catch (error) { if (first === null) first = error; }
  }
  for (const s of waiting.runs) {
    const effect = s.next;
    if (typeof effect !== "function") continue;
    s.next = undefined;
    s.deps = s.nextDeps;
    s.ran = true;
    s.stale = false;
    try {
      const cleanup = effect();
      s.cleanup = typeof cleanup === "function" ? cleanup : undefined;
    } catch (error) { if (first === null) first = error; }
  }
  if (first !== null) throw first;
  return null;
};

// What the loop needs of a drawn node: its kind, its props and its handler names.
export const nodeInfo = (node) => {
  const fiber = nodes.get(node);
  if (fiber === undefined) return null;
  return { kind: fiber.kind, props: fiber.props, handlers: fiber.handlers === null ? [] : Object.keys(fiber.handlers) };
};

// Calls the handler a node holds under a prop name; false when it holds none.
export const invoke = (node, name, args) => {
  const fiber = nodes.get(node);
  const handler = fiber === undefined || fiber.handlers === null ? undefined : fiber.handlers[name];
  if (typeof handler !== "function") return false;
  handler(...args);
  return true;
};

export const invokeHandle = (id, args) => {
  const handler = handles.get(id);
  if (typeof handler === "function") handler(...args);
  return null;
};

export const release = (ids) => {
  for (const id of ids) handles.delete(id);
  return null;
};

// Stores a pushed value; every component that reads pushed values renders again.
export const receive = (key, value) => {
  pushedValues.set(key, value);
  for (const fiber of pushedFibers) invalidate(fiber);
  return null;
};

const eachCalling = (list, call) => {
  let first = null;
  for (const item of list) {
    try { call(item); } catch (error) { if (first === null) first = error; }
  }
  if (first !== null) throw first;
  return null;
};

export const hear = (app, name, value) =>
  eachCalling([...eventSlots], (s) => {
    if (s.app === app && s.name === name && typeof s.handler === "function") s.handler(value);
  });

export const heardOnChannel = (topic, value, from) =>
  eachCalling([...channelSlots], (s) => {
    if (s.topic === topic && typeof s.handler === "function") s.handler(value, from);
  });

// ---- Timers

const timers = new Map();
let lastTimer = 0;
const schedule = (name, repeat) => (callback, ms, ...args) => {
  if (typeof callback !== "function") throw new TypeError(name + " needs a function to call");
  const id = ++lastTimer;
  timers.set(id, { callback, args, repeat });
  const delay = Number(ms);
  host.timer(id, Number.isNaN(delay) ? 0 : delay, repeat);
  return id;
};
const cancel = (id) => {
  if (timers.delete(id)) host.cancelTimer(id);
};
globalThis.setTimeout = schedule("setTimeout", false);
globalThis.setInterval = schedule("setInterval", true);
globalThis.clearTimeout = cancel;
globalThis.clearInterval = cancel;

export const fire = (ids) =>
  eachCalling(ids, (id) => {
    const timer = timers.get(id);
    if (timer === undefined) return;
    if (!timer.repeat) timers.delete(id);
    timer.callback(...timer.args);
  });

// ---- Data

const param = (value) => {
  if (value === undefined || value === null) return null;
  if (value instanceof Date) return value.toISOString();
  if (typeof value === "bigint") return Number(value);
  if (typeof value === "object") return JSON.stringify(value);
  return value;
};

const fingerprints = new WeakMap();
export const sql = (strings, ...values) => {
  for (const value of values)
    if (value !== null && typeof value === "object" && value[SQL])
      throw new TypeError("A value in sql`...` can't be another sql`...`: write the whole query in one template, with values in ${...}");
  let fingerprint = fingerprints.get(strings);
  if (fingerprint === undefined) {
    const parts = [];
    for (let i = 0; i < strings.length; i++) parts.push(strings[i] !== undefined ? strings[i] : strings.raw[i]);
    fingerprint = host.fingerprint(parts);
    fingerprints.set(strings, fingerprint);
  }
  return Object.freeze({ [SQL]: true, fingerprint, values: values.map(param) });
};

const queryOf = (query) => {
  if (typeof query === "string")
    throw new TypeError("A query is written with sql`...`, not as a string: tallowin keeps each sql`...` of the app's code as a plan");
  if (query === null || typeof query !== "object" || !query[SQL]) throw new TypeError("Expected a query written with sql`...`");
  return query;
};

export const useQuery = (query) => {
  const [s] = slot(QUERY);
  const { fingerprint, values } = queryOf(query);
  const key = JSON.stringify([fingerprint, values]);
  if (key !== s.key) {
    s.key = key;
    s.result = host.watch(s.id, fingerprint, values);
  }
  return s.result;
};

// Promises waiting for the data host, under their request ids.
const waiting = new Map();
const requested = (start) => {
  try {
    const id = start();
    return new Promise((resolve, reject) => { waiting.set(id, { resolve, reject }); });
  } catch (error) {
    return Promise.reject(error);
  }
};
const tableName = (table) => {
  if (typeof table === "string") return table;
  if (table !== null && typeof table === "object" && typeof table.name === "string") return table.name;
  throw new TypeError("Expected a table from schema.ts or a table name");
};
const rowValues = (values) => {
  const out = {};
  for (const name in values) if (values[name] !== undefined) out[name] = param(values[name]);
  return out;
};
const intentOf = (options) =>
  options !== null && typeof options === "object" && typeof options.intent === "string" ? options.intent : "";

// Values that are no object go on as they are, for the bridge to refuse.
const plannedValues = (values) => (values !== null && typeof values === "object" ? rowValues(values) : values ?? null);
// One element of db.batch as the bridge reads it.
const plannedWrite = (write) => {
  if (write !== null && typeof write === "object") {
    if (write[SQL]) return { statement: write.fingerprint, values: write.values };
    if (write.insert !== undefined) return { insert: tableName(write.insert), values: plannedValues(write.values) };
    if (write.update !== undefined)
      return { update: tableName(write.update), id: param(write.id), values: plannedValues(write.values) };
    if (write.remove !== undefined) return { remove: tableName(write.remove), id: param(write.id) };
  }
  throw new TypeError("Each write in db.batch is sql`...`, { insert, values }, { update, id, values } or { remove, id }");
};

export const db = Object.freeze({
  exec: (query, options) =>
    requested(() => {
      const { fingerprint, values } = queryOf(query);
      return host.exec(fingerprint, values, intentOf(options));
    }),
  insert: (table, values, options) =>
    requested(() => host.insert(tableName(table), rowValues(values), intentOf(options))),
  update: (table, id, values, options) =>
    requested(() => host.update(tableName(table), param(id), rowValues(values), intentOf(options))),
  remove: (table, id, options) => requested(() => host.remove(tableName(table), param(id), intentOf(options))),
  batch: (writes, options) =>
    requested(() => {
      if (!Array.isArray(writes)) throw new TypeError("db.batch takes a list of writes");
      return host.batch(writes.map(plannedWrite), intentOf(options));
    }),
});

// Settles live queries ({slots, result}: their components render again) and requests
// ({request, value} or {request, error}); letters nobody waits for are skipped.
export const deliver = (letters) => {
  for (const letter of letters) {
    if ("slots" in letter) {
      for (const id of letter.slots) {
        const s = querySlots.get(id);
        if (s === undefined) continue;
        s.result = letter.result;
        invalidate(s.fiber);
      }
      continue;
    }
    const promise = waiting.get(letter.request);
    if (!promise) continue;
    waiting.delete(letter.request);
    if ("error" in letter) promise.reject(new Error(letter.error));
    else promise.resolve(letter.value);
  }
  return null;
};

export const toast = (text, options) => {
  if (frame !== null)
    throw new Error("toast shows a message once, so it is called from an event handler or an effect, never while a component renders");
  const action = options !== null && typeof options === "object" && options.action !== null &&
    typeof options.action === "object" ? options.action : null;
  const handler = action !== null && typeof action.onPress === "function" ? keep(action.onPress) : null;
  const label = handler === null ? null : action.label == null ? "" : String(action.label);
  const tone = options !== null && typeof options === "object" && typeof options.tone === "string" ? options.tone : null;
  try {
    host.toast(String(text), tone, label, handler);
  } catch (error) {
    if (handler !== null) handles.delete(handler);
    throw error;
  }
};

// ---- Calls between apps

export const call = (app, name, args) => requested(() => host.call(String(app), String(name), Array.isArray(args) ? args : []));

let offered = null;
let outcome = null;
export const offer = (module) => { offered = module; };

// Starts an offered function; offeredOutcome() tells when it has ended.
export const callOffered = (app, name, args) => {
  const fn = offered === null ? undefined : offered[name];
  if (typeof fn !== "function") throw new TypeError(app + " offers no function named " + name);
  outcome = null;
  Promise.resolve().then(() => fn(...args)).then(
    (value) => { outcome = { value: value === undefined ? null : value }; },
    (error) => { outcome = { error: error instanceof Error ? error.message : String(error) }; });
  return null;
};

export const offeredOutcome = () => outcome !== null ? outcome : { waiting: waiting.size > 0 };

// ---- Pages

const declaring = 'definePages({ issues: Issues, issue: { page: Issue, params: { id: "number" } } })';
const framing = 'definePages({ home: Home, doc: { page: Doc, params: { id: "number" } } }, { frame: Workspace })';
const isObject = (value) => value !== null && typeof value === "object" && !Array.isArray(value);

export const definePages = (pages, options) => {
  if (!isObject(pages))
    throw new TypeError("definePages takes the app's pages by name, the first being where the app opens: " + declaring);
  let frame = null;
  if (options !== undefined && options !== null) {
    if (!isObject(options)) throw new TypeError("definePages takes the pages, then { frame }, a component drawn around every page: " + framing);
    for (const key of Object.keys(options))
      if (key !== "frame") throw new TypeError("definePages takes { frame } after the pages, not " + key + ": " + framing);
    if (options.frame !== undefined && options.frame !== null) {
      if (typeof options.frame !== "function")
        throw new TypeError("The frame is a component drawn around every page, given the page shown as children: " + framing);
      frame = options.frame;
    }
  }
  const declared = {};
  const components = {};
  for (const name of Object.keys(pages)) {
    const entry = pages[name];
    if (typeof entry === "function") { declared[name] = null; components[name] = entry; continue; }
    if (isObject(entry) && typeof entry.page === "function") {
      declared[name] = entry.params === undefined ? null : entry.params;
      components[name] = entry.page;
      continue;
    }
    throw new TypeError("The page \"" + name + "\" is a component, or { page, params } when it needs params: " + declaring);
  }
  const Pages = () => {
    slot(PAGES);
    framedPages = frame !== null;
    const shown = host.declarePages(declared, frame !== null);
    const component = components[shown.page];
    const page = jsx(component, { ...shown.params }, shown.key);
    if (frame === null) return page;
    const pageWith = (extra) => {
      if (extra !== undefined && extra !== null && !isObject(extra))
        throw new TypeError("pageWith takes an object of props to pass to the page, as in shown.pageWith({ docs, presence })");
      const params = declared[shown.page];
      for (const prop of Object.keys(extra || {}))
        if (params !== null && typeof params === "object" && prop in params)
          throw new TypeError("pageWith can't pass \"" + prop + "\" to the page \"" + shown.page + "\", which already declares " +
            prop + " as a param: pick another name for the prop from the frame");
      return jsx(component, { ...(extra || {}), ...shown.params }, shown.key);
    };
    return jsx(frame, { page: shown.page, params: shown.params, children: page, pageWith });
  };
  return Pages;
};

const paramsOf = (params) => {
  if (params === undefined || params === null) return {};
  if (isObject(params)) return params;
  throw new TypeError("A page's params are an object of names and values, as in { id: 12 }");
};

export const navigate = (page, params, options) => {
  if (frame !== null)
    throw new Error("navigate(\"" + String(page) + "\") moves to another page when something happens: call it from an event handler or an effect, never while a component renders");
  host.navigate(String(page), paramsOf(params), options !== null && typeof options === "object" && options.replace === true);
};

export const goBack = () => {
  if (frame !== null)
    throw new Error("goBack() goes back a page when something happens: call it from an event handler or an effect, never while a component renders");
  host.goBack();
};

// The page history moved: the components that draw the pages render again.
export const pagesMoved = () => {
  for (const fiber of pagesFibers) invalidate(fiber);
  return null;
};

// ---- People, stored values, the clock and formatting

const PRESENCE = 9;

export const emit = (name, value) => { host.emit(String(name), value === undefined ? null : value); };
export const send = (topic, value) => { host.send(String(topic), value === undefined ? null : value); };
export const member = () => host.member();

// A value kept for the person under a key; the setter keeps the new value with the
// data host before the component sees it, so a refused value changes nothing.
export const useStored = (key, initial) => {
  const [s] = slot(STORED);
  const name = String(key);
  if (name !== s.key) {
    const stored = host.storedGet(name);
    s.key = name;
    s.value = stored.found ? stored.value : typeof initial === "function" ? initial() : initial;
  }
  if (s.set === undefined) {
    const fiber = s.fiber;
    s.set = (next) => {
      const value = typeof next === "function" ? next(s.value) : next;
      if (Object.is(value, s.value)) return;
      host.storedSet(s.key, value === undefined ? null : value);
      s.value = value;
      invalidate(fiber);
    };
  }
  return [s.value, s.set];
};

// Shares the app's presence state when it changed since it was last sent, and returns
// everyone's presence as the host pushes it.
export const usePresence = (state) => {
  const [s] = slot(PRESENCE);
  let text = JSON.stringify(state === undefined ? null : state);
  if (text === undefined) text = "null";
  if (text !== s.text) {
    host.presence(JSON.parse(text));
    s.text = text;
  }
  return pushed("presence", []);
};

// The first weekday changed: every component renders again.
export const renderAll = () => {
  for (const fiber of fibers.values()) if (fiber.tag === COMPONENT) invalidate(fiber);
  return null;
};

const momentOf = (value) => (value instanceof Date ? value.getTime() : value);
export const format = Object.freeze({
  money: (amount, currency) => host.formatMoney(Number(amount), currency == null ? "" : currency),
  number: (value) => host.formatNumber(Number(value)),
  date: (value, style, options) => host.formatDate(momentOf(value), style == null ? "short" : style,
    options !== null && typeof options === "object" && typeof options.timeZone === "string" ? options.timeZone : ""),
  relative: (value) => host.formatRelative(momentOf(value)),
  weekdays: () => host.formatWeekdays(),
});

// ---- Motion

const MOTION = Symbol.for("zorv.motion");

// Controls for a box's animate prop. Each start is a new run; its promise settles with
// whether the view finished it, or with false once a later start replaces it.
export const useMotion = () => {
  const [s] = slot(REF);
  if (s.controls !== undefined) return s.controls;
  const fiber = s.fiber;
  const waiting = new Map();  // run -> resolve of its promise
  let run = 0;
  let request = null;
  const settle = (end) => {
    if (end === null || typeof end !== "object" || typeof end.run !== "number") return;
    const resolve = waiting.get(end.run);
    if (resolve === undefined) return;
    waiting.delete(end.run);
    resolve(end.finished === true);
  };
  s.controls = Object.freeze({
    start: (to, transition) => {
      for (const resolve of waiting.values()) resolve(false);
      waiting.clear();
      const mine = ++run;
      request = { run: mine, to: to === undefined ? null : to, transition: transition === undefined ? null : transition, stop: false };
      invalidate(fiber);
      return new Promise((resolve) => { waiting.set(mine, resolve); });
    },
    stop: () => {
      if (request === null || request.stop) return;
      request = { ...request, stop: true };
      invalidate(fiber);
    },
    [MOTION]: Object.freeze({ request: () => request, settle }),
  });
  return s.controls;
};

const motionOf = (value) => (value !== null && typeof value === "object" && value[MOTION] !== undefined ? value[MOTION] : null);

// A host drawn with motion controls: the view gets the current request as its animate
// prop, and the end of a run settles the controls before the app's own onMotionEnd.
const withMotion = (shown, handlers, motion, own) => {
  const request = motion.request();
  if (request === null) delete shown.animate;
  else shown.animate = request;
  const out = handlers === null ? {} : handlers;
  out.onMotionEnd = (end) => {
    motion.settle(end);
    if (typeof own === "function") own(end);
  };
  return out;
};

// Date, performance and console read the host's clock and write to the host's log.
{
  const EngineDate = Date;
  const HostDate = function Date(...args) {
    if (new.target === undefined) return new EngineDate(host.now()).toString();
    return Reflect.construct(EngineDate, args.length === 0 ? [host.now()] : args, new.target);
  };
  Object.setPrototypeOf(HostDate, EngineDate);
  HostDate.prototype = EngineDate.prototype;
  Object.defineProperty(EngineDate.prototype, "constructor", { value: HostDate, writable: true, configurable: true, enumerable: false });
  HostDate.now = () => host.now();
  globalThis.Date = HostDate;
}

globalThis.performance = Object.freeze({ timeOrigin: host.now() - host.sinceStart(), now: () => host.sinceStart() });

const logText = (value) => {
  if (typeof value === "string") return value;
  if (value instanceof Error) return String(value) + (value.stack ? "\n" + value.stack : "");
  try {
    const json = JSON.stringify(value);
    if (json !== undefined) return json;
  } catch (error) { /* the text form below */ }
  try { return String(value); } catch (error) { return ""; }
};
const writer = (level) => (...args) => { host.log(level, args.map(logText).join(" ")); };
globalThis.console = Object.freeze({
  log: writer("info"), info: writer("info"), debug: writer("debug"), warn: writer("warn"), error: writer("error"),
});

// ---- The shell and this computer's services
// The bridge checks the arguments and, for the services that need the person's action,
// the moment; the checks against a rendering component are made here, where it is known.

const picks = new Map();  // pick id -> {resolve, reject}
const saves = new Map();  // save id -> {resolve, reject}

const settleWaiting = (map, id, value, refusal) => {
  const promise = map.get(id);
  if (promise === undefined) return null;
  map.delete(id);
  if (refusal === null || refusal === undefined) promise.resolve(value);
  else promise.reject(new Error(String(refusal)));
  return null;
};

const notWhileRendering = (name) => {
  if (frame !== null)
    throw new Error(name + " is called from an event handler or an effect, never while a component renders");
};

export const act = (name, ...args) => { host.act(String(name), args); };

export const openApp = (app, page, params) => {
  if (frame !== null)
    throw new Error("openApp(\"" + String(app) + "\") opens an app when something happens: call it from an event handler or an effect, never while a component renders");
  host.openApp(String(app), page === undefined || page === null ? null : String(page), paramsOf(params));
};

// A pick that finds another still open gets 0 from the bridge and never settles.
export const pickFile = (options) => {
  try {
    const given = options !== null && typeof options === "object" ? options : {};
    const accept = typeof given.accept === "string" ? [given.accept] : Array.isArray(given.accept) ? given.accept.map(String) : [];
    const id = host.pickFile(accept, given.multiple === true);
    return new Promise((resolve, reject) => { if (id !== 0) picks.set(id, { resolve, reject }); });
  } catch (error) {
    return Promise.reject(error);
  }
};

export const settlePick = (id, files, refusal) => settleWaiting(picks, id, files, refusal);

const BASE64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
const base64 = (bytes) => {
  let out = "";
  for (let i = 0; i < bytes.length; i += 3) {
    const n = (bytes[i] << 16) | ((bytes[i + 1] || 0) << 8) | (bytes[i + 2] || 0);
    out += BASE64[(n >> 18) & 63] + BASE64[(n >> 12) & 63] +
      (i + 1 < bytes.length ? BASE64[(n >> 6) & 63] : "=") + (i + 2 < bytes.length ? BASE64[n & 63] : "=");
  }
  return out;
};
// Bytes cross to the bridge as Base64 text; of a view, only the bytes it covers.
const bytesText = (bytes) => {
  if (bytes instanceof ArrayBuffer) return base64(new Uint8Array(bytes));
  if (ArrayBuffer.isView(bytes)) return base64(new Uint8Array(bytes.buffer, bytes.byteOffset, bytes.byteLength));
  return bytes;
};

export const saveFile = (options) => {
  try {
    let sent = options;
    if (options !== null && typeof options === "object" && !Array.isArray(options)) {
      sent = { ...options };
      if (sent.bytes !== undefined) sent.bytes = bytesText(sent.bytes);
    }
    const id = host.saveFile(sent);
    return new Promise((resolve, reject) => { saves.set(id, { resolve, reject }); });
  } catch (error) {
    return Promise.reject(error);
  }
};

export const settleSave = (id, saved, refusal) => settleWaiting(saves, id, saved, refusal);

export const print = (document) => { host.print(document === undefined ? null : document); };
export const copy = (value) => { host.copy(value); };
export const openLink = (url) => { host.openLink(url); };
export const setBadge = (badge) => {
  notWhileRendering("setBadge");
  host.setBadge(badge === undefined ? null : badge);
};
export const notify = (title, options) => {
  notWhileRendering("notify");
  host.notify(title, options === undefined ? null : options);
};

// Calls a node's drop or stroke handler, then answers the view: accepted unless the
// handler threw, returned false, or returned a promise that rejected or gave false.
const answering = (node, name, args, answer) => {
  const fiber = nodes.get(node);
  const handler = fiber === undefined || fiber.handlers === null ? undefined : fiber.handlers[name];
  if (typeof handler !== "function") return false;
  let returned;
  try {
    returned = handler(...args);
  } catch (error) {
    answer(false);
    throw error;
  }
  if (returned !== null && (typeof returned === "object" || typeof returned === "function") && typeof returned.then === "function")
    returned.then((value) => answer(value !== false), () => answer(false));
  else answer(returned !== false);
  return true;
};
export const answerDrop = (node, name, args) => answering(node, name, args, (accepted) => host.answer(node, accepted));
export const answerStroke = (node, name, args) => answering(node, name, args, () => host.strokeAnswered(node));

// Runs an entry above for the person's event. The person's action lasts for the
// handler's synchronous part only: the bridge's flag goes down before the engine runs
// the jobs that continue the handler after an await.
const personEntries = { invoke, invokeHandle, answerDrop, answerStroke };
export const byPerson = (entry, args) => {
  try {
    return personEntries[entry](...args);
  } finally {
    host.personDone();
  }
};
