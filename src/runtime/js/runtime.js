// The module "zorv:runtime" as the engine serves it until the app loop's runtime module
// takes its place: it exports every name the kit, layout, JSX, entry and caller modules
// import, so that an app's modules link and run. Element functions build plain element
// descriptions; the entry keeps the app's module; db's row writes go to the data host
// and `deliver` settles their promises; anything else that needs the app loop throws a
// plain message when called.
const unavailable = (name) => () => {
  throw new Error(name + " is not available while the app loop is not running");
};
let adopted = null;
export const adopt = (app) => { adopted = app; };
export const adoptedApp = () => adopted;
export const offer = (offered) => { adopted = offered; };
export const kit = (tag, name) => {
  const component = (props) => ({ tag, props });
  Object.defineProperty(component, "name", { value: name });
  return component;
};
export const part = kit;
export const Fragment = Symbol.for("zorv.fragment");
export const jsx = (type, props, key) => ({ type, props, key });
export const jsxs = jsx;
export const jsxDEV = jsx;
export const createElement = (type, props, ...children) => ({ type, props: { ...props, children }, key: props && props.key });
export const pushed = (name, fallback) => fallback;
export const act = unavailable("act");
export const call = (app, name) => Promise.reject(new Error(name + " in " + app + " cannot be called while the app loop is not running"));
export const useState = unavailable("useState");
export const useMemo = unavailable("useMemo");
export const useCallback = unavailable("useCallback");
export const useRef = unavailable("useRef");
export const useEffect = unavailable("useEffect");
export const useMotion = unavailable("useMotion");
export const useQuery = unavailable("useQuery");
export const useStored = unavailable("useStored");
export const useEvent = unavailable("useEvent");
export const useMembers = unavailable("useMembers");
export const usePresence = unavailable("usePresence");
export const useChannel = unavailable("useChannel");
export const send = unavailable("send");
export const emit = unavailable("emit");
export const member = unavailable("member");
export const pickFile = unavailable("pickFile");
export const saveFile = unavailable("saveFile");
export const print = unavailable("print");
export const copy = unavailable("copy");
export const openLink = unavailable("openLink");
export const setBadge = unavailable("setBadge");
export const notify = unavailable("notify");
export const toast = unavailable("toast");
export const sql = unavailable("sql");
// Promises waiting for the data host, under their request ids.
const waiting = new Map();
const requested = (id) => new Promise((resolve, reject) => { waiting.set(id, { resolve, reject }); });
export const db = Object.freeze({
  insert: (table, values, intent) => requested(__zorv_host.insert(table, values, intent)),
  update: (table, id, values, intent) => requested(__zorv_host.update(table, id, values, intent)),
  remove: (table, id, intent) => requested(__zorv_host.remove(table, id, intent)),
});
// Settles each waiting request once, in order; a letter for a request nobody waits for
// is skipped.
export const deliver = (letters) => {
  for (const letter of letters) {
    if (!("request" in letter)) continue;
    const promise = waiting.get(letter.request);
    if (!promise) continue;
    waiting.delete(letter.request);
    if ("error" in letter) promise.reject(new Error(letter.error));
    else promise.resolve(letter.value);
  }
  return null;
};
export const format = unavailable("format");
export const definePages = unavailable("definePages");
export const navigate = unavailable("navigate");
export const goBack = unavailable("goBack");
export const openApp = unavailable("openApp");
