// The script that the TypeScript engine runs for the checker: it parses a source with
// createSourceFile and flattens the tree into a node table, so that every rule of the
// checker is C++ over plain records. It is handed to the engine once and defines its
// functions on the global object.
#include "check/syntax/exporter_script.h"

namespace zorv_check::syntax {

std::string_view const exporter_script = R"JS(
(function (global) {
  "use strict";
  var kindNames = [];
  Object.keys(ts.SyntaxKind).forEach(function (name) {
    var n = ts.SyntaxKind[name];
    if (typeof n === "number" && kindNames[n] === undefined && !/^(First|Last)/.test(name)) kindNames[n] = name;
  });
  var skipped = { parent: 1, symbol: 1, locals: 1, nextContainer: 1, localSymbol: 1, flowNode: 1, endFlowNode: 1,
    returnFlowNode: 1, original: 1, emitNode: 1, jsDoc: 1, jsDocCache: 1, id: 1, modifierFlagsCache: 1,
    transformFlags: 1, contextualType: 1, inferenceContext: 1, nextToken: 1, externalModuleIndicator: 1,
    commonJsModuleIndicator: 1, imports: 1, moduleAugmentations: 1, resolvedModules: 1, classifiableNames: 1 };
  function isNode(v) { return v && typeof v === "object" && typeof v.kind === "number" && typeof v.pos === "number"; }
  function isNodes(v) { return Array.isArray(v) && typeof v.pos === "number"; }
  // A text without lone surrogates, and whether any had to be replaced.
  function clean(text) {
    var lossy = false;
    var out = text.replace(/[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(^|[^\uD800-\uDBFF])[\uDC00-\uDFFF]/g, function (m) {
      lossy = true;
      return m.length === 2 ? m[0] + "\uFFFD" : "\uFFFD";
    });
    return { text: out, lossy: lossy };
  }
  function flatten(message) { return ts.flattenDiagnosticMessageText(message, "\n"); }
  function findings(list) {
    return list.map(function (d) {
      return { error: d.category === ts.DiagnosticCategory.Error, message: clean(flatten(d.messageText)).text,
        start: d.start === undefined ? 0 : d.start, length: d.length === undefined ? 0 : d.length };
    });
  }
  function valueOf(node) {
    switch (node.kind) {
      case ts.SyntaxKind.Identifier: case ts.SyntaxKind.PrivateIdentifier: case ts.SyntaxKind.StringLiteral:
      case ts.SyntaxKind.NoSubstitutionTemplateLiteral: case ts.SyntaxKind.TemplateHead:
      case ts.SyntaxKind.TemplateMiddle: case ts.SyntaxKind.TemplateTail: case ts.SyntaxKind.NumericLiteral:
      case ts.SyntaxKind.BigIntLiteral: case ts.SyntaxKind.JsxText: case ts.SyntaxKind.RegularExpressionLiteral:
        return node.text;
      case ts.SyntaxKind.PrefixUnaryExpression: case ts.SyntaxKind.PostfixUnaryExpression:
        return kindNames[node.operator] || "";
    }
    return null;
  }
  // {kinds, fields, nodes: [kind, start, end, parent, field, flags, value, lossy], parse, bind}
  // Nodes are in source order (parents before children); offsets are UTF-16 units.
  global.zorvCheckTree = function (text, tsx) {
    var file = ts.createSourceFile(tsx ? "file.tsx" : "file.ts", text, ts.ScriptTarget.Latest, true,
      tsx ? ts.ScriptKind.TSX : ts.ScriptKind.TS);
    var parse = findings(file.parseDiagnostics);
    var bind = [];
    if (!parse.some(function (d) { return d.error; })) {
      ts.bindSourceFile(file, { target: ts.ScriptTarget.Latest, allowUnreachableCode: true, allowUnusedLabels: true });
      bind = findings(file.bindDiagnostics);
    }
    var kinds = [], kindIndex = {}, fields = [], fieldIndex = {}, nodes = [];
    function intern(list, index, name) {
      if (index[name] === undefined) { index[name] = list.length; list.push(name); }
      return index[name];
    }
    var stack = [{ node: file, parent: -1, field: "" }];
    while (stack.length) {
      var top = stack.pop(), node = top.node;
      var self = nodes.length;
      var value = valueOf(node), lossy = false;
      if (value !== null) { var c = clean(value); value = c.text; lossy = c.lossy; }
      var start = node.kind === ts.SyntaxKind.SourceFile ? 0 : node.getStart(file);
      nodes.push([intern(kinds, kindIndex, kindNames[node.kind] || "Unknown"), start, node.end, top.parent,
        intern(fields, fieldIndex, top.field), node.flags + (node.isTypeOnly ? 2147483648 : 0), value, lossy]);
      var byChild = new Map();
      for (var key in node) {
        if (skipped[key] || !Object.prototype.hasOwnProperty.call(node, key)) continue;
        var v = node[key];
        if (isNode(v)) { if (!byChild.has(v)) byChild.set(v, key); }
        else if (isNodes(v)) for (var i = 0; i < v.length; i++) { if (!byChild.has(v[i])) byChild.set(v[i], key); }
      }
      var children = [];
      ts.forEachChild(node, function (child) { children.push(child); });
      for (var j = children.length - 1; j >= 0; j--)
        stack.push({ node: children[j], parent: self, field: byChild.get(children[j]) || "" });
    }
    return { kinds: kinds, fields: fields, nodes: nodes, parse: parse, bind: bind };
  };
  // The declarations of a module as isolated declarations give them, with their findings.
  global.zorvCheckDeclarations = function (text) {
    var out = ts.transpileDeclaration(text, { fileName: "functions.ts", reportDiagnostics: true,
      compilerOptions: { isolatedDeclarations: true, declaration: true, strict: true, noLib: true, target: ts.ScriptTarget.ES2020 } });
    return { text: out.outputText, problems: findings(out.diagnostics || []) };
  };
  return true;
})(globalThis);
)JS";

}
