// The compile service's side inside the engine: TypeScript's parser and transformer
// turn app sources into plain modules, and module links are read from their syntax
// trees. Loaded after TypeScript itself; every function takes and gives JSON.
// Offsets are UTF-16 offsets into the text they were given.
(function (global) {
  "use strict";
  var kinds = { ts: ts.ScriptKind.TS, tsx: ts.ScriptKind.TSX, js: ts.ScriptKind.JSX, jsx: ts.ScriptKind.JSX, mjs: ts.ScriptKind.JSX };
  var options = {
    module: ts.ModuleKind.ESNext,
    target: ts.ScriptTarget.ES2020,
    jsx: ts.JsxEmit.ReactJSX,
    jsxImportSource: "zorv",
    sourceMap: true,
    isolatedModules: true,
    noLib: true,
    noResolve: true,
  };

  function parse(path, text, kind) {
    return ts.createSourceFile(path, text, ts.ScriptTarget.Latest, true, kind);
  }

  function flatten(message) {
    return ts.flattenDiagnosticMessageText(message, "\n");
  }

  function firstError(diagnostics) {
    for (var i = 0; i < diagnostics.length; i++) {
      var d = diagnostics[i];
      if (d.category === ts.DiagnosticCategory.Error)
        return { message: flatten(d.messageText), offset: d.start === undefined ? 0 : d.start };
    }
    return null;
  }

  // The first JSX element whose tag is an intrinsic (lower-case or dashed) or namespaced name.
  function nonKitElement(file) {
    var found = null;
    function visit(node) {
      if (found) return;
      if (ts.isJsxOpeningElement(node) || ts.isJsxSelfClosingElement(node)) {
        var tag = node.tagName;
        var intrinsic = ts.isJsxNamespacedName(tag) || (ts.isIdentifier(tag) && /^[a-z]|-/.test(tag.text));
        if (intrinsic) {
          found = { name: tag.getText(file), offset: node.getStart(file) };
          return;
        }
      }
      ts.forEachChild(node, visit);
    }
    visit(file);
    return found;
  }

  // The offset of the first await outside every function, or -1. The engine evaluates a
  // module in one step, so a module cannot wait before it has finished.
  function topLevelAwait(file) {
    var found = -1;
    function visit(node) {
      if (found >= 0 || ts.isFunctionLike(node) || ts.isClassStaticBlockDeclaration(node)) return;
      if (ts.isAwaitExpression(node)) found = node.getStart(file);
      else if (ts.isForOfStatement(node) && node.awaitModifier) found = node.awaitModifier.getStart(file);
      else if (ts.isVariableDeclarationList(node) && (node.flags & ts.NodeFlags.AwaitUsing) === ts.NodeFlags.AwaitUsing)
        found = node.getStart(file);
      else ts.forEachChild(node, visit);
    }
    ts.forEachChild(file, visit);
    return found;
  }

  // Parses a source into a syntax tree and answers what later readers of the tree ask
  // first: its statement count and its syntax errors.
  global.zorvParse = function (path, text, extension) {
    var file = parse(path, text, kinds[extension]);
    var errors = file.parseDiagnostics.filter(function (d) { return d.category === ts.DiagnosticCategory.Error; })
      .map(function (d) { return { message: flatten(d.messageText), offset: d.start === undefined ? 0 : d.start }; });
    return { statements: file.statements.length, errors: errors };
  };

  // The settings transpileModule gives every file, computed once: its defaults, the
  // values it forces for single-file transpiling, and ours.
  var transpileSettings = (function () {
    var fixed = ts.fixupCompilerOptions(options, []);
    var defaults = ts.getDefaultCompilerOptions();
    for (var key in defaults)
      if (Object.prototype.hasOwnProperty.call(defaults, key) && fixed[key] === undefined) fixed[key] = defaults[key];
    ts.transpileOptionValueCompilerOptions.forEach(function (option) { fixed[option.name] = option.transpileOptionValue; });
    fixed.suppressOutputPathCheck = true;
    fixed.allowNonTsExtensions = true;
    fixed.declaration = false;
    fixed.declarationMap = false;
    return fixed;
  })();

  // Every function body is printed over lines of its own: `x => expr` becomes
  // `x => {\n return expr;\n}` and a body written on one line is spread over several.
  // The engine numbers a frame's line only from where a function's code leaves the
  // function's first line, so a one-line function would give its frames no line at all;
  // this way every statement sits on a line that maps back to its place in the source.
  function bodiesOnLinesOfTheirOwn(context) {
    var f = context.factory;
    function visit(node) {
      var parent = node.parent;
      var out = ts.visitEachChild(node, visit, context);
      if (!parent || !ts.isFunctionLike(parent) || parent.body !== node) return out;
      if (!ts.isBlock(out))
        return ts.setTextRange(f.createBlock([ts.setTextRange(f.createReturnStatement(out), node)], true), node);
      if (out.multiLine || out.statements.length === 0) return out;
      return ts.setOriginalNode(ts.setTextRange(f.createBlock(out.statements, true), out), out);
    }
    return function (file) { return ts.visitEachChild(file, visit, context); };
  }
  var transformers = { before: [bodiesOnLinesOfTheirOwn] };
  // The compile tests' recorder runs TypeScript under Node with the same steps.
  global.zorvTransformers = transformers;

  // transpileModule's own steps over a file we parsed already, so that each source is
  // parsed once. JSDoc is not parsed: emitting needs none of it, and comments are
  // printed from the text either way.
  function transpileParsed(path, text) {
    var output, map;
    var host = {
      getSourceFile: function (name) { return name === ts.normalizePath(path) ? file : undefined; },
      writeFile: function (name, body) { if (ts.fileExtensionIs(name, ".map")) map = body; else output = body; },
      getDefaultLibFileName: function () { return "lib.d.ts"; },
      useCaseSensitiveFileNames: function () { return false; },
      getCanonicalFileName: function (name) { return name; },
      getCurrentDirectory: function () { return ""; },
      getNewLine: function () { return ts.getNewLineCharacter(transpileSettings); },
      fileExists: function (name) { return name === path; },
      readFile: function () { return ""; },
      directoryExists: function () { return true; },
      getDirectories: function () { return []; },
    };
    var file = ts.createSourceFile(path, text, {
      languageVersion: ts.getEmitScriptTarget(transpileSettings),
      impliedNodeFormat: ts.getImpliedNodeFormatForFile(ts.toPath(path, "", host.getCanonicalFileName), undefined, host, transpileSettings),
      setExternalModuleIndicator: ts.getSetExternalModuleIndicator(transpileSettings),
      jsDocParsingMode: ts.JSDocParsingMode.ParseNone,
    }, true);
    return {
      file: file,
      emit: function () {
        var program = ts.createProgram([path], transpileSettings, host);
        var diagnostics = program.getSyntacticDiagnostics(file).concat(program.getOptionsDiagnostics());
        var result = program.emit(undefined, undefined, undefined, false, transformers);
        return { output: output, map: map, diagnostics: diagnostics.concat(result.diagnostics) };
      },
    };
  }

  // The compiled module with its mappings, or the refusal; either way the names the
  // source exports and imports by name, so that a cache of the answer needs no
  // TypeScript for them.
  global.zorvTranspile = function (path, text) {
    var parsed = transpileParsed(path, text);
    var answer = { exported: exportedNames(parsed.file), imported: importedNames(parsed.file) };
    function refused(error) { answer.error = error; return answer; }
    var error = firstError(parsed.file.parseDiagnostics);
    if (error) return refused(error);
    // Scopes and bindings, with their early errors (such as a name declared twice).
    ts.bindSourceFile(parsed.file, transpileSettings);
    error = firstError(parsed.file.bindDiagnostics);
    if (error) return refused(error);
    var waits = topLevelAwait(parsed.file);
    if (waits >= 0)
      return refused({ message: "Top-level await is not supported in app code: move the work into an effect (useEffect)", offset: waits });
    var element = nonKitElement(parsed.file);
    if (element)
      return refused({ message: "<" + element.name + "> is not a kit component: import Box, Text or another component from \"zorv\"", offset: element.offset });
    var out = parsed.emit();
    error = firstError(out.diagnostics);
    if (error) return refused(error);
    answer.code = out.output.replace(/\n?\/\/# sourceMappingURL=[^\n]*\n?$/, "\n");
    answer.mappings = JSON.parse(out.map).mappings;
    return answer;
  };

  function specifierOf(statement) {
    var s = statement.moduleSpecifier;
    return s && ts.isStringLiteral(s) ? s : null;
  }
  function isExported(statement) {
    var mods = ts.canHaveModifiers(statement) ? ts.getModifiers(statement) : undefined;
    return !!mods && mods.some(function (m) { return m.kind === ts.SyntaxKind.ExportKeyword; });
  }
  function isDefault(statement) {
    var mods = ts.canHaveModifiers(statement) ? ts.getModifiers(statement) : undefined;
    return !!mods && mods.some(function (m) { return m.kind === ts.SyntaxKind.DefaultKeyword; });
  }
  function isAmbient(statement) {
    var mods = ts.canHaveModifiers(statement) ? ts.getModifiers(statement) : undefined;
    return !!mods && mods.some(function (m) { return m.kind === ts.SyntaxKind.DeclareKeyword; });
  }
  function bindingNames(name, out) {
    if (ts.isIdentifier(name)) { out.push(name.text); return; }
    name.elements.forEach(function (e) { if (!ts.isOmittedExpression(e)) bindingNames(e.name, out); });
  }
  // The names a declaration exports: none for types and for ambient declarations.
  function declaredNames(statement) {
    var out = [];
    if (isAmbient(statement)) return out;
    if (ts.isVariableStatement(statement))
      statement.declarationList.declarations.forEach(function (d) { bindingNames(d.name, out); });
    else if ((ts.isFunctionDeclaration(statement) || ts.isClassDeclaration(statement) || ts.isEnumDeclaration(statement) ||
              ts.isModuleDeclaration(statement)) && statement.name && ts.isIdentifier(statement.name))
      out.push(statement.name.text);
    return out;
  }
  function nameText(node) { return ts.isIdentifier(node) ? node.text : node.text; }

  global.zorvLinks = function (code) {
    var file = parse("module.mjs", code, ts.ScriptKind.JS);
    var requested = [], reexports = [], imports = [], local = [], reexported = [], wholesale = [];
    file.statements.forEach(function (st) {
      var spec = specifierOf(st);
      if (spec) requested.push({ specifier: spec.text, offset: spec.getStart(file) });
      if (ts.isImportDeclaration(st) && spec && st.importClause) {
        var clause = st.importClause;
        if (clause.name) imports.push({ specifier: spec.text, name: "default", offset: clause.name.getStart(file) });
        var bindings = clause.namedBindings;
        if (bindings && ts.isNamedImports(bindings))
          bindings.elements.forEach(function (e) {
            var taken = e.propertyName || e.name;
            imports.push({ specifier: spec.text, name: nameText(taken), offset: taken.getStart(file) });
          });
      } else if (ts.isExportDeclaration(st)) {
        var clause2 = st.exportClause;
        if (spec && !clause2) wholesale.push(spec.text);
        else if (clause2 && ts.isNamespaceExport(clause2)) reexported.push(nameText(clause2.name));
        else if (clause2)
          clause2.elements.forEach(function (e) {
            var taken = e.propertyName || e.name;
            if (spec) {
              reexports.push({ specifier: spec.text, name: nameText(taken), offset: taken.getStart(file) });
              reexported.push(nameText(e.name));
            } else local.push(nameText(e.name));
          });
      } else if (ts.isExportAssignment(st)) {
        local.push("default");
      } else if (isExported(st)) {
        if (isDefault(st)) local.push("default");
        else local.push.apply(local, declaredNames(st));
      }
    });
    return { requested: requested, imported: reexports.concat(imports), exported: local.concat(reexported), wholesale: wholesale };
  };

  // The names a source exports by name: not the default export, not types.
  function exportedNames(file) {
    var out = [];
    file.statements.forEach(function (st) {
      if (ts.isExportDeclaration(st)) {
        if (st.moduleSpecifier || st.isTypeOnly || !st.exportClause || !ts.isNamedExports(st.exportClause)) return;
        st.exportClause.elements.forEach(function (e) {
          var name = nameText(e.name);
          if (!e.isTypeOnly && name !== "default") out.push(name);
        });
      } else if (isExported(st) && !isDefault(st)) {
        out.push.apply(out, declaredNames(st));
      }
    });
    return out;
  }

  // For each specifier, in the order first named: the names imported from it by name,
  // then those re-exported from it by name (types left out).
  function importedNames(file) {
    var order = [], imports = new Map(), reexports = new Map();
    function add(map, specifier, name) {
      if (!imports.has(specifier)) { order.push(specifier); imports.set(specifier, []); reexports.set(specifier, []); }
      if (name !== null) map.get(specifier).push(name);
    }
    file.statements.forEach(function (st) {
      var spec = specifierOf(st);
      if (!spec) return;
      if (ts.isImportDeclaration(st)) {
        var clause = st.importClause;
        if (!clause || clause.isTypeOnly || !clause.namedBindings || !ts.isNamedImports(clause.namedBindings)) return;
        clause.namedBindings.elements.forEach(function (e) {
          if (!e.isTypeOnly) add(imports, spec.text, nameText(e.propertyName || e.name));
        });
      } else if (ts.isExportDeclaration(st) && !st.isTypeOnly && st.exportClause && ts.isNamedExports(st.exportClause)) {
        st.exportClause.elements.forEach(function (e) {
          if (!e.isTypeOnly) add(reexports, spec.text, nameText(e.propertyName || e.name));
        });
      }
    });
    return order.map(function (specifier) {
      return { specifier: specifier, names: imports.get(specifier).concat(reexports.get(specifier)) };
    });
  }

  global.zorvExportedNames = function (path, text, extension) {
    return exportedNames(parse(path, text, kinds[extension]));
  };

  global.zorvImportedNames = function (path, text, extension, specifier) {
    var found = importedNames(parse(path, text, kinds[extension])).filter(function (s) { return s.specifier === specifier; });
    return found.length > 0 ? found[0].names : [];
  };
})(globalThis);
