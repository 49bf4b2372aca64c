// ECMAScript built-ins that QuickJS 2021-03-27 lacks and that code written for ES2022
// may call. Each is installed only when missing, as a non-enumerable method, so that
// the engine's own methods win where they exist.
(function () {
  "use strict";
  function define(target, name, value) {
    if (typeof target[name] === "undefined")
      Object.defineProperty(target, name, { value: value, writable: true, configurable: true, enumerable: false });
  }
  function index(length, at) {
    var n = Math.trunc(Number(at)) || 0;
    return n < 0 ? n + length : n;
  }
  function at(at) {
    var list = Object(this), length = list.length >>> 0, i = index(length, at);
    return i < 0 || i >= length ? undefined : list[i];
  }
  function findLast(predicate, thisArg) {
    var list = Object(this);
    for (var i = (list.length >>> 0) - 1; i >= 0; i--)
      if (predicate.call(thisArg, list[i], i, list)) return list[i];
    return undefined;
  }
  function findLastIndex(predicate, thisArg) {
    var list = Object(this);
    for (var i = (list.length >>> 0) - 1; i >= 0; i--)
      if (predicate.call(thisArg, list[i], i, list)) return i;
    return -1;
  }
  var typed = Object.getPrototypeOf(Int8Array.prototype);
  define(Array.prototype, "at", at);
  define(typed, "at", at);
  define(String.prototype, "at", function (i) {
    var s = String(this), n = index(s.length, i);
    return n < 0 || n >= s.length ? undefined : s.charAt(n);
  });
  define(Array.prototype, "findLast", findLast);
  define(Array.prototype, "findLastIndex", findLastIndex);
  define(typed, "findLast", findLast);
  define(typed, "findLastIndex", findLastIndex);
  define(Array.prototype, "toReversed", function () { return Array.prototype.slice.call(this).reverse(); });
  define(Array.prototype, "toSorted", function (compare) {
    if (compare !== undefined && typeof compare !== "function")
      throw new TypeError("The comparison function must be either a function or undefined");
    return Array.prototype.slice.call(this).sort(compare);
  });
  define(Array.prototype, "toSpliced", function () {
    var copy = Array.prototype.slice.call(this);
    Array.prototype.splice.apply(copy, arguments);
    return copy;
  });
  define(Array.prototype, "with", function (at, value) {
    var copy = Array.prototype.slice.call(this), i = index(copy.length, at);
    if (i < 0 || i >= copy.length) throw new RangeError("Invalid index : " + at);
    copy[i] = value;
    return copy;
  });
  define(Object, "hasOwn", function (object, key) {
    return Object.prototype.hasOwnProperty.call(Object(object), key);
  });
  define(Object, "groupBy", function (items, keyOf) {
    var groups = Object.create(null), i = 0;
    for (var item of items) {
      var key = keyOf(item, i++);
      key = typeof key === "symbol" ? key : String(key);
      (groups[key] || (groups[key] = [])).push(item);
    }
    return groups;
  });
  define(Map, "groupBy", function (items, keyOf) {
    var groups = new Map(), i = 0;
    for (var item of items) {
      var key = keyOf(item, i++);
      if (!groups.has(key)) groups.set(key, []);
      groups.get(key).push(item);
    }
    return groups;
  });
  // A WeakRef that never lets its target go, and a registry that never calls back: the
  // language allows an engine never to collect, and this engine offers neither.
  if (typeof WeakRef === "undefined") {
    var WeakRefShim = function WeakRef(target) {
      if (!new.target) throw new TypeError("Constructor WeakRef requires 'new'");
      if (Object(target) !== target) throw new TypeError("WeakRef: invalid target");
      Object.defineProperty(this, "_target", { value: target });
    };
    define(WeakRefShim.prototype, "deref", function () { return this._target; });
    define(globalThis, "WeakRef", WeakRefShim);
  }
  if (typeof FinalizationRegistry === "undefined") {
    var Registry = function FinalizationRegistry(cleanup) {
      if (!new.target) throw new TypeError("Constructor FinalizationRegistry requires 'new'");
      if (typeof cleanup !== "function") throw new TypeError("FinalizationRegistry: cleanup must be callable");
    };
    define(Registry.prototype, "register", function () {});
    define(Registry.prototype, "unregister", function () { return false; });
    define(globalThis, "FinalizationRegistry", Registry);
  }

  // Error constructors that take { cause } as their second argument. Each keeps the
  // original's prototype, so instanceof, subclasses and the engine's own errors are as
  // before. The stack begins where the error was made: the wrapper's own frames (its
  // call of Reflect.construct and itself) are cut off it.
  var here = "(<zorv-shims>";
  function withoutOwnFrames(error) {
    var stack = Object.getOwnPropertyDescriptor(error, "stack");
    if (!stack || typeof stack.value !== "string") return;
    var own = stack.value.indexOf(here);
    if (own < 0) return;
    var end = stack.value.indexOf("\n", own);
    error.stack = end < 0 ? "" : stack.value.slice(end + 1);
  }
  if (!("cause" in new Error("", { cause: 1 }))) {
    ["Error", "TypeError", "RangeError", "SyntaxError", "ReferenceError", "EvalError", "URIError"].forEach(function (name) {
      var Original = globalThis[name];
      var Wrapped = {
        [name]: function (message, options) {
          var error = Reflect.construct(Original, message === undefined ? [] : [message], new.target || Wrapped);
          if (options !== null && typeof options === "object" && "cause" in options)
            Object.defineProperty(error, "cause", { value: options.cause, writable: true, configurable: true, enumerable: false });
          withoutOwnFrames(error);
          return error;
        }
      }[name];
      Wrapped.prototype = Original.prototype;
      Object.defineProperty(Original.prototype, "constructor", { value: Wrapped, writable: true, configurable: true, enumerable: false });
      if (name !== "Error") Object.setPrototypeOf(Wrapped, globalThis.Error);
      Object.defineProperty(globalThis, name, { value: Wrapped, writable: true, configurable: true, enumerable: false });
    });
  }
})();
