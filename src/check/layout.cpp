/*
 * Builds the layout app's two files in memory: the source text is a constant, and app.json is
 * written from a filled-in manifest.
 */
#include "check/layout.h"

#include "core/app.h"
#include "core/app_json.h"

namespace zorv_check::layout {

namespace {

// A raw string, so its line breaks and indentation are the file's exact content.
constexpr std::string_view app_tsx = R"(import { Box } from "zorv";
import { Sidebar, SpaceHeader, AskBar, StandardMenu, AppList, SettingsLink, AppArea } from "zorv/layout";

export default function Layout() {
  return (
    <Box direction="row" height="fill">
      <Sidebar>
        <SpaceHeader />
        <AskBar />
        <StandardMenu />
        <AppList />
        <SettingsLink />
      </Sidebar>
      <AppArea />
    </Box>
  );
}
)";

}

std::map<std::string, std::string> official_layout() {
    zorv_core::app::AppManifest manifest;
    manifest.id = std::string(zorv_core::app::layout_app);
    manifest.name = "Default Layout";
    manifest.icon = "layers";
    manifest.color = "graphite";
    manifest.description = "The window: the sidebar, and where apps open.";
    manifest.official = true;
    manifest.role = zorv_core::app::AppRole::Layout;
    // The manifest goes through manifest_file_text instead of being spelled out as JSON here, so
    // its form follows that function.
    return {{"app.json", zorv_core::app::manifest_file_text(manifest)}, {"app.tsx", std::string(app_tsx)}};
}

}
