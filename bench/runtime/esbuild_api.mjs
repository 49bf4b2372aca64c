// esbuild's own JavaScript API as a long-lived service, the compile benchmark's baseline:
// each line of standard input is a JSON request {"path", "source"}; the source is
// transformed with the options the compile service gives its module transform, and the
// answer line says how long the transform took, from the call to its result, in wall
// time and in this process's CPU time (esbuild's own process is not counted).
//   node esbuild_api.mjs <esbuild package folder>
// The package finds its compiler through ESBUILD_BINARY_PATH.
import { createRequire } from "node:module";
import { createInterface } from "node:readline";
import path from "node:path";

const esbuild = createRequire(import.meta.url)(path.resolve(process.argv[2]));

const options = (file) => ({
  loader: file.endsWith(".tsx") ? "tsx" : file.endsWith(".ts") ? "ts" : "jsx",
  sourcefile: file,
  charset: "utf8",
  logLevel: "silent",
  color: false,
  target: "es2020",
  jsx: "automatic",
  jsxImportSource: "zorv",
  sourcemap: "external",
  sourcesContent: false,
  supported: { "regexp-match-indices": true, "regexp-set-notation": true },
  tsconfigRaw: { compilerOptions: { useDefineForClassFields: false } },
});

const lines = createInterface({ input: process.stdin });
for await (const line of lines) {
  const request = JSON.parse(line);
  const cpu = process.cpuUsage();
  const start = process.hrtime.bigint();
  let answer;
  try {
    const result = await esbuild.transform(request.source, options(request.path));
    const ms = Number(process.hrtime.bigint() - start) / 1e6;
    const used = process.cpuUsage(cpu);
    answer = { ms, cpu_ms: (used.user + used.system) / 1e3, code: result.code.length, map: result.map.length };
  } catch (error) {
    answer = { error: String(error && error.message ? error.message : error) };
  }
  process.stdout.write(JSON.stringify(answer) + "\n");
}
esbuild.stop();
