// The module "zorv:runtime": the script half of an app run. It makes elements, renders
// components with their hooks and runs their effects; the component tree itself (the
// fibers, the matching of what components return against the last screen, and the
// commit into the view's tree operations) lives natively beside the engine, reached
// through __zorv_native, which calls back here to render one component at a time. The
// app loop drives the module through the entry points at the end of this file; app code
// reaches it through the modules "zorv", "zorv/layout" and "zorv/jsx-runtime".
const host = globalThis.__zorv_host || {};
delete globalThis.__zorv_host;
const tree = globalThis.__zorv_native;
delete globalThis.__zorv_native;

const ELEMENT = Symbol.for("zorv.element");
const KIT = Symbol.for("zorv.kit");
const PART = Symbol.for("zorv.part");
const SQL = Symbol.for("zorv.sql");
export const Fragment = Symbol.for("zorv.fragment");

// Hook kinds.
const STATE = 1, MEMO = 2, REF = 3, EFFECT = 4, QUERY = 5, STORED = 6, PUSHED = 7, EVENT = 8, CHANNEL = 10, PAGES = 11;
// The kinds of element records the script's reading gives the native tree.
const HOST = 1, TEXT = 2, FRAGMENT = 3, COMPONENT = 4;
// Render modes: new hooks, the same hooks again, or (after a reload) the same hooks
// when they still match, else new ones.
const FRESH = 0, REPLAY = 1, REPLAY_OR_FRESH = 2;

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
const hostElement = (kind, props, key, partName) => {
  const shown = {};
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
    if (value !== undefined) shown[name] = value;
  }
  if (partName !== undefined) shown.name = partName;
  const motion = motionOf(props.animate);
  if (motion !== null) handlers = withMotion(shown, handlers, motion, props.onMotionEnd);
  if (handlers !== null) for (const name in handlers) shown[name] = true;
  return { t: HOST, kind, key, props: shown, handlers, children };
};

// The reading of one child into an element record, for what the native tree leaves to
// the script: layout parts, motion, props that are not plain objects, iterables, and
// everything that cannot be shown (the errors are thrown here).
const normalize = (node) => {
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
      if (kind !== undefined)
        return hostElement(kind, props, node.key, kind === "part" ? elementType[PART] : undefined);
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

// ---- The app's state beside the tree

let rootType = null;
let invalidated = [];       // fiber ids whose state changed, in order
let waitingEffects = null;  // {cleanups, runs} of the last commit, until effects() runs them
const querySlots = new Map();  // query slot id -> slot
const eventSlots = new Set();
const channelSlots = new Set();
const pagesFibers = new Set();  // ids of the fibers that draw the app's pages
const pushedFibers = new Map();  // fiber id -> its number of pushed slots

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
// A slot knows its component by fiber id.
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

const invalidate = (fiber) => { invalidated.push(fiber); };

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

// ---- Rendering one component for the tree

// What attempt() answers when a replay after a reload found other hooks: render fresh.
const RETRY = {};

// The components that were rendering when a render pass failed, innermost first; the
// app loop takes them when it reports the fault.
let renderingAtFault = NONE;
export const takeRenderingAtFault = () => {
  const names = renderingAtFault;
  renderingAtFault = NONE;
  return names;
};

// The slots made fresh in the pass now running, for the queries to let go of when it fails.
let made = [];

// Ends the render in the frame; a fresh render's slots join the pass's.
const leaveFrame = () => {
  const f = frame;
  frame = null;
  if (f.mode === FRESH) for (let i = 0; i < f.hooks.length; i++) made.push(f.hooks[i]);
};

// Renders one component once; the frame then holds the hooks and effects of the render.
const attempt = (fiber, type, props, name, mode, hooks) => {
  const f = theFrame;
  f.fiber = fiber; f.name = name; f.hooks = mode === FRESH ? NONE : hooks; f.cursor = 0; f.mode = mode;
  f.effects = NONE; f.broken = false;
  frame = f;
  let value;
  try {
    value = type(props);
  } catch (error) {
    if (f.broken && mode === REPLAY_OR_FRESH) return RETRY;
    throw error;
  } finally {
    leaveFrame();
  }
  if (mode !== FRESH && f.cursor !== f.hooks.length) {
    if (mode === REPLAY_OR_FRESH) return RETRY;
    throw mismatch(name);
  }
  return value;
};

// The tree's renderer: renders the component of fiber `fiber` in `mode` with the hooks
// it stored, again fresh when a reload found other hooks, and leaves the render's hooks,
// effects and whether it was retried in `rendered`.
const rendered = [NONE, NONE, false];
const renderFiber = (fiber, type, props, name, mode, hooks) => {
  let value = attempt(fiber, type, props, name, mode, hooks);
  let retried = false;
  if (value === RETRY) {
    value = attempt(fiber, type, props, name, FRESH, NONE);
    retried = true;
  }
  rendered[0] = theFrame.hooks;
  rendered[1] = theFrame.effects;
  rendered[2] = retried;
  return value;
};

tree.setup(renderFiber, rendered, normalize, engineError, NONE, ELEMENT, Fragment, KIT);

// ---- After a commit
// The tree hands back the hooks of the components it dropped and made, for the slots
// that live here (queries, events, channels, pages, pushed values) and the clean-ups.

const DROPPED = 0;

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
  const count = (pushedFibers.get(fiber) || 1) - 1;
  if (count === 0) pushedFibers.delete(fiber); else pushedFibers.set(fiber, count);
};

const registerHooks = (fiber, hooks) => {
  for (let i = 0; i < hooks.length; i++) {
    const hook = hooks[i];
    if (hook.kind === QUERY) querySlots.set(hook.id, hook);
    else if (hook.kind === EVENT) eventSlots.add(hook);
    else if (hook.kind === CHANNEL) channelSlots.add(hook);
    else if (hook.kind === PUSHED) pushedFibers.set(fiber, (pushedFibers.get(fiber) || 0) + 1);
    else if (hook.kind === PAGES) pagesFibers.add(fiber);
  }
};

// Takes a commit's [hook events, runs] (null for neither): the clean-ups of dropped
// effect slots run first, then those of the slots about to run again, then the effects.
const committed = (outcome) => {
  if (outcome === null) return;
  const events = outcome[0];
  const runs = outcome[1];
  const cleanups = [];
  for (let i = 0; i < events.length; i += 3) {
    if (events[i] === DROPPED) dropHooks(events[i + 1], events[i + 2], cleanups);
    else registerHooks(events[i + 1], events[i + 2]);
  }
  for (let i = 0; i < runs.length; i++) cleanups.push(runs[i]);
  if (cleanups.length > 0 || runs.length > 0) waitingEffects = { cleanups, runs };
};

// The pass now running ({taken: the fiber ids it renders, reload}), or null between passes.
let passing = null;

const beginPass = (taken, reload) => {
  renderingAtFault = NONE;
  made = [];
  passing = { taken, reload };
};

const passDone = () => {
  passing = null;
  made = [];
};

// A pass failed and the tree rolled it back: the queries of its fresh slots are let go,
// the components it was to render wait for the next pass, and a reload's memos and
// effects are no longer stale.
const failedPass = () => {
  const { taken, reload } = passing;
  passing = null;
  renderingAtFault = tree.atFault();
  const released = [];
  for (const slot of made) if (slot.kind === QUERY && !querySlots.has(slot.id)) released.push(slot.id);
  made = [];
  for (const id of taken) invalidated.push(id);
  if (reload) staleSlots(false);
  if (released.length > 0) host.unwatch(released);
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
  for (const hooks of tree.allHooks())
    for (const hook of hooks) if (hook.kind === MEMO || hook.kind === EFFECT) hook.stale = flag;
};

let framedPages = false;
// The title is the one of the page the app shows: with a frame the first page anywhere,
// else only a page that is the app's first top-level node.
const settled = () => ({ effects: waitingEffects !== null, title: tree.title(framedPages) });

// Renders the app's root component; with `reload` the app's code changed, so components
// keep their fibers by name and every memo and effect runs again. The operations go to
// the app loop from the tree itself.
export const mount = (reload) => {
  if (typeof rootType !== "function") throw engineError("the app's root component could not be read");
  if (reload) staleSlots(true);
  invalidated = [];
  beginPass(NONE, reload);
  try {
    committed(tree.mount(rootType, rootType.name || "App", reload));
  } catch (error) {
    failedPass();
    throw error;
  }
  passDone();
  return settled();
};

// Renders the components whose state changed since the last pass. Null when there are
// none; {looped: true} when `atLimit` says the loop already rendered too often (the
// changes are then dropped).
export const update = (atLimit) => {
  if (invalidated.length === 0) return null;
  const taken = invalidated;
  invalidated = [];
  if (atLimit) return { looped: true };
  beginPass(taken, false);
  let outcome;
  try {
    outcome = tree.update(taken);
    if (outcome !== undefined) committed(outcome);
  } catch (error) {
    failedPass();
    throw error;
  }
  passDone();
  if (outcome === undefined) return update(atLimit);  // none of them is drawn any more
  return settled();
};

// An interruption (the time budget, the app stopping) ends the script past every catch
// and finally, so the app loop calls this after a failed call: it ends a render, a pass
// and a run of effects that were cut short as a thrown error would have. After any
// other failure there is nothing left to do. Interrupted itself, it is called again and
// goes on after the function that ran too long.
export const recover = () => {
  if (frame !== null) leaveFrame();
  if (passing !== null) failedPass();
  if (trying !== null) {
    // The interruption was the first error: the rest of the clean-ups and effects are
    // still tried, and their errors dropped.
    try { tryEffects(); } catch (error) { /* not the first */ }
  }
};

// Drops the whole tree without operations for the view; the clean-ups still run.
export const unmount = () => {
  committed(tree.unmount());
  return waitingEffects !== null;
};

// The clean-ups and effects of a commit that effects() is trying ({waiting, at: how
// many it began, first: the first error}), or null.
let trying = null;

const cleanUp = (s) => {
  const cleanup = s.cleanup;
  if (typeof cleanup !== "function") return;
  s.cleanup = undefined;
  cleanup();
};

const runEffect = (s) => {
  const effect = s.next;
  if (typeof effect !== "function") return;
  s.next = undefined;
  s.deps = s.nextDeps;
  s.ran = true;
  s.stale = false;
  const cleanup = effect();
  s.cleanup = typeof cleanup === "function" ? cleanup : undefined;
};

// Tries what is left of `trying`, each one once; the first error is thrown afterwards.
const tryEffects = () => {
  const t = trying;
  const { cleanups, runs } = t.waiting;
  while (t.at < cleanups.length + runs.length) {
    const i = t.at++;
    try {
      if (i < cleanups.length) cleanUp(cleanups[i]); else runEffect(runs[i - cleanups.length]);
    } catch (error) { if (t.first === null) t.first = error; }
  }
  trying = null;
  if (t.first !== null) throw t.first;
  return null;
};

// Runs the clean-ups, then the effects, of the last commit. Every function is tried;
// the first error is thrown afterwards.
export const effects = () => {
  const waiting = waitingEffects;
  waitingEffects = null;
  if (waiting === null) return null;
  trying = { waiting, at: 0, first: null };
  return tryEffects();
};

// What the loop needs of a drawn node: its kind, its props and its handler names.
export const nodeInfo = (node) => tree.nodeInfo(node);

// Calls the handler a node holds under a prop name; false when it holds none.
export const invoke = (node, name, args) => {
  const handler = tree.handler(node, name);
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
  for (const fiber of pushedFibers.keys()) invalidate(fiber);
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
  // The tone goes on as given, for the bridge to refuse one that names no tone.
  const tone = options !== null && typeof options === "object" && options.tone !== undefined ? options.tone : null;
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
  for (const fiber of tree.components()) invalidate(fiber);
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
  const handler = tree.handler(node, name);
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
