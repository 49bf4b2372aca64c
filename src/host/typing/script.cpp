// The checker script: TypeScript's program over the request's files, run by the worker.
#include "host/typing/script.h"

namespace zorv_host::typing {

// Each call starts by comparing the configuration text with the last one; a change drops the
// parsed files, the library findings and the old program, since all of them depend on the options.
// The library findings are looked up by source file object, so they are reused only because
// getSourceFile hands back the same object for an unchanged text and key. Diagnostics come in
// stages: a syntax error ends the gathering there, and semantic findings are computed only when
// the syntax, options and global stages added nothing. A global augmentation makes the scope null,
// which turns off both reading and storing library findings for that program.
std::string_view const type_check_script = R"js(// The type check inside the engine: a program over the request's files at /app, with
// TypeScript's own library declarations read through __zorv_host.readLib(name), diagnostics gathered
// in the compiler's command-line order. Answers raw records; the caller maps them.
// A later check in the same engine reuses the parsed and bound source files of the one
// before whose texts are unchanged (the library declarations above all), and builds its
// program on the one before, as an editor's language service does.
(function (global) {
  "use strict";
  var libFolder = "/typescript/lib";
  var configPath = "/app/.zorv/tsconfig.json";
  var libs = new Map();
  var parsedFiles = new Map();  // name -> { text, key, file } of earlier checks
  var lastProgram;
  var lastConfig;

  // The parts of the parser's settings that shape a source file.
  function settingsKey(settings) {
    if (typeof settings !== "object" || settings === null) return String(settings);
    return [settings.languageVersion, settings.impliedNodeFormat, settings.jsDocParsingMode].join(",");
  }

  // With `prepareOnly`, the program is made and checked for a later check to reuse, and
  // nothing is answered.
  global.zorvTypeCheck = function (request, prepareOnly) {
    var readLib = global.__zorv_host.readLib;
    var files = new Map();
    var folders = new Set(["/"]);
    for (var i = 0; i < request.files.length; i++) {
      var path = "/app/" + request.files[i].path;
      files.set(path, request.files[i].text);
      for (var at = path.lastIndexOf("/"); at > 0; at = path.lastIndexOf("/", at - 1))
        folders.add(path.slice(0, at));
    }
    function read(name) {
      if (files.has(name)) return files.get(name);
      if (name.indexOf(libFolder + "/") === 0) {
        var base = name.slice(libFolder.length + 1);
        if (!libs.has(base)) libs.set(base, readLib(base));
        var text = libs.get(base);
        return text === null ? undefined : text;
      }
      return undefined;
    }
    function entries(folder) {
      var prefix = folder === "/" ? "/" : folder + "/";
      var seenFiles = [], seenFolders = new Set();
      files.forEach(function (_, path) {
        if (path.indexOf(prefix) !== 0) return;
        var rest = path.slice(prefix.length), slash = rest.indexOf("/");
        if (slash < 0) seenFiles.push(rest); else seenFolders.add(rest.slice(0, slash));
      });
      return { files: seenFiles, directories: Array.from(seenFolders) };
    }
    var folderHost = {
      useCaseSensitiveFileNames: true,
      fileExists: function (name) { return read(name) !== undefined; },
      readFile: read,
      readDirectory: function (root, extensions, excludes, includes, depth) {
        return ts.matchFiles(root, extensions, excludes, includes, true, "/app", depth, entries, function (p) { return p; });
      },
      getCurrentDirectory: function () { return "/app"; },
    };
    var out = [];
    function answer(list) {
      for (var i = 0; i < list.length; i++) {
        var d = list[i];
        out.push({
          category: ts.DiagnosticCategory[d.category].toLowerCase(),
          message: ts.flattenDiagnosticMessageText(d.messageText, "\n"),
          file: d.file ? d.file.fileName : null,
          start: d.start === undefined ? 0 : d.start,
          line: d.file && d.start !== undefined ? d.file.getLineAndCharacterOfPosition(d.start).line : 0,
          character: d.file && d.start !== undefined ? d.file.getLineAndCharacterOfPosition(d.start).character : 0,
        });
      }
      return out;
    }
    var configText = read(configPath);
    if (configText !== lastConfig) {
      parsedFiles.clear();
      libraryFindings.clear();
      lastProgram = undefined;
      lastConfig = configText;
    }
    var read_config = ts.readConfigFile(configPath, read);
    if (read_config.error) return answer([read_config.error]);
    var parsed = ts.parseJsonConfigFileContent(read_config.config, folderHost, "/app/.zorv", undefined, configPath);
    if (parsed.errors.length) return answer(parsed.errors);

    var host = {
      getSourceFile: function (name, target) {
        var text = read(name);
        if (text === undefined) return undefined;
        var key = settingsKey(target);
        var known = parsedFiles.get(name);
        if (known && known.text === text && known.key === key) return known.file;
        var file = ts.createSourceFile(name, text, target, false);
        parsedFiles.set(name, { text: text, key: key, file: file });
        return file;
      },
      getDefaultLibFileName: function (options) { return libFolder + "/" + ts.getDefaultLibFileName(options); },
      getDefaultLibLocation: function () { return libFolder; },
      writeFile: function () {},
      getCurrentDirectory: function () { return "/app"; },
      getCanonicalFileName: function (name) { return name; },
      useCaseSensitiveFileNames: function () { return true; },
      getNewLine: function () { return "\n"; },
      fileExists: function (name) { return read(name) !== undefined; },
      readFile: read,
      directoryExists: function (name) { return folders.has(name) || name === libFolder; },
      getDirectories: function (name) { return entries(name).directories; },
      realpath: function (p) { return p; },
    };
    var program = ts.createProgram({ rootNames: parsed.fileNames, options: parsed.options, host: host,
                                     configFileParsingDiagnostics: parsed.errors, oldProgram: lastProgram });
    lastProgram = program;
    if (prepareOnly) {
      semanticDiagnostics(program);
      return out;
    }
    var all = program.getConfigFileParsingDiagnostics().slice();
    var configured = all.length;
    all = all.concat(program.getSyntacticDiagnostics());
    if (all.length === configured) {
      all = all.concat(program.getOptionsDiagnostics(), program.getGlobalDiagnostics());
      if (all.length === configured) all = all.concat(semanticDiagnostics(program));
    }
    return answer(all);
  };

  // The findings in TypeScript's library files depend only on the options (fixed with the
  // configuration) and on what the other files add to the global scope: the files that are
  // no modules, and global augmentations in modules. Programs alike in that share them.
  var libraryFindings = new Map();  // what the other files add -> [fileName, findings] pairs
  function globalScopeOf(program) {
    var parts = [];
    var files = program.getSourceFiles();
    for (var i = 0; i < files.length; i++) {
      var file = files[i];
      if (program.isSourceFileDefaultLibrary(file)) continue;
      if (!ts.isExternalModule(file)) {
        parts.push(file.fileName, file.text);
        continue;
      }
      for (var j = 0; j < file.statements.length; j++) {
        var statement = file.statements[j];
        if ((statement.flags & ts.NodeFlags.GlobalAugmentation) || ts.isNamespaceExportDeclaration(statement))
          return null;
      }
    }
    return JSON.stringify(parts);
  }

  // The program's semantic findings as program.getSemanticDiagnostics() gives them.
  function semanticDiagnostics(program) {
    var scope = globalScopeOf(program);
    var known = scope === null ? undefined : libraryFindings.get(scope);
    var kept = known ? undefined : [];
    var all = [];
    var files = program.getSourceFiles();
    for (var i = 0; i < files.length; i++) {
      var file = files[i];
      var library = program.isSourceFileDefaultLibrary(file);
      var found = library && known && known.has(file) ? known.get(file) : program.getSemanticDiagnostics(file);
      if (library && kept) kept.push([file, found]);
      all = all.concat(found);
    }
    if (kept && scope !== null) libraryFindings.set(scope, new Map(kept));
    return ts.sortAndDeduplicateDiagnostics(all);
  }
})(globalThis);
)js";

}
