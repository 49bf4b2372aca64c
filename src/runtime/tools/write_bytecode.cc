// Compiles a JavaScript file as a global script and writes its QuickJS bytecode to a file.
//   zorv_write_bytecode <script.js> <out.qbc>
// The bytecode is read back by the same QuickJS build with JS_ReadObject, so it is only
// ever written and read by one version of the engine.
#include <quickjs.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: zorv_write_bytecode <script.js> <out.qbc>\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
        std::fprintf(stderr, "could not read %s\n", argv[1]);
        return 1;
    }
    JSRuntime* rt = JS_NewRuntime();
    JS_SetMaxStackSize(rt, 0);
    JSContext* ctx = JS_NewContext(rt);
    JSValue fn = JS_Eval(ctx, source.c_str(), source.size(), argv[1], JS_EVAL_TYPE_GLOBAL | JS_EVAL_FLAG_COMPILE_ONLY);
    if (JS_IsException(fn)) {
        JSValue e = JS_GetException(ctx);
        char const* text = JS_ToCString(ctx, e);
        std::fprintf(stderr, "%s: %s\n", argv[1], text ? text : "compile failed");
        return 1;
    }
    size_t size = 0;
    uint8_t* bytes = JS_WriteObject(ctx, &size, fn, JS_WRITE_OBJ_BYTECODE);
    if (!bytes) {
        std::fprintf(stderr, "could not write bytecode\n");
        return 1;
    }
    std::string partial = std::string(argv[2]) + ".partial";
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<char const*>(bytes), static_cast<std::streamsize>(size));
    out.close();
    if (!out || std::rename(partial.c_str(), argv[2]) != 0) {
        std::fprintf(stderr, "could not write %s\n", argv[2]);
        return 1;
    }
    js_free(ctx, bytes);
    JS_FreeValue(ctx, fn);
    JS_FreeContext(ctx);
    JS_FreeRuntime(rt);
    return 0;
}
