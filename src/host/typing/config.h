// config: the fixed files of every type check: the checker's configuration, written to
// .zorv/tsconfig.json, and the root check sent with each check but never written.
#pragma once

#include <string_view>

namespace zorv_host::typing {

// Paths in it are relative to .zorv/: every .ts and .tsx file of the app folder and the
// declarations beside it, with "apps/<id>" resolving to .zorv/apps/<id>.d.ts.
inline constexpr std::string_view tsconfig_json = R"({
  "compilerOptions": {
    "strict": true,
    "target": "es2022",
    "lib": ["es2022"],
    "module": "esnext",
    "moduleResolution": "bundler",
    "jsx": "react-jsx",
    "jsxImportSource": "zorv",
    "types": [],
    "noEmit": true,
    "isolatedModules": true,
    "paths": { "apps/*": ["./apps/*"] }
  },
  "include": ["../**/*.ts", "../**/*.tsx", "*.d.ts"]
}
)";

// Makes the checker report, in this file, a default export of app.tsx that is not a
// function taking no props and returning a kit node.
inline constexpr std::string_view root_check_d_ts =
    "import type App from \"../app\";\n"
    "type RootComponent<C extends (props: {}) => import(\"zorv\").Node> = C;\n"
    "export type Root = RootComponent<typeof App>;\n";

inline constexpr std::string_view tsconfig_path = ".zorv/tsconfig.json";
inline constexpr std::string_view root_check_path = ".zorv/root-check.d.ts";

}
