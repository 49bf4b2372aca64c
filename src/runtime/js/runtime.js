// The module "zorv:runtime" as the engine serves it until the app loop's runtime module
// takes its place: it exports every name the kit, layout, JSX, entry and caller modules
// import, so that an app's modules link and run. Element functions build plain element
// descriptions; the entry keeps the app's module; anything that needs the app loop
// throws a plain message when called.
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
export const db = Object.freeze({});
export const format = unavailable("format");
export const definePages = unavailable("definePages");
export const navigate = unavailable("navigate");
export const goBack = unavailable("goBack");
export const openApp = unavailable("openApp");
