// landed: puts an app into a space as the person's own turn would: through the turn gate,
// then its folder. For tests and test views that run real apps of a real space.
#pragma once

#include "check/syntax.h"
#include "check/turn.h"
#include "host/space.h"
#include "host/space/inner.h"
#include "host/space/person.h"
#include "host/space/place.h"
#include "host/space/sources.h"
#include "host/system.h"

#include <map>
#include <string>

namespace zorv_test {

// The gate's diagnostic when the turn did not land; empty on success.
inline std::string land(zorv_host::space::Space const& space, std::string const& id,
                        std::map<std::string, std::string> const& files) {
    namespace protocol = zorv_core::protocol;
    auto store = space.store();
    if (!store)
        return store.error().to_string();
    protocol::turn_ask::Apply turn{zorv_host::system::fresh_turn(), std::nullopt, zorv_host::space::person(space), "Make an app", {}};
    protocol::TurnApp made;
    made.id = id;
    made.sources.files = files;
    turn.apps.push_back(std::move(made));
    zorv_check::turn::Gate gate{*space.services().frontend, **store, zorv_host::space::me(space).id,
                                [] { return zorv_host::system::fresh_table_id(); }};
    auto answered = zorv_check::turn::apply_turn(gate, std::move(turn));
    if (!answered)
        return answered.error().diagnostic();
    if (!std::holds_alternative<protocol::turn_answer::Landed>(*answered))
        return "the turn did not land";
    if (auto placed = zorv_host::space::place_app(space, space.apps_dir(), id, files); !placed)
        return placed.error().to_string();
    zorv_host::space::forget_catalog(space.inner());
    return {};
}

// A counter: a text "<n> taps" and a button "Tap" that adds one.
inline std::map<std::string, std::string> counter_app() {
    return {{"app.json", R"({"id": "counter", "name": "Counter", "icon": "list", "color": "green"})"},
            {"app.tsx", "import { Box, Button, Text, useState } from \"zorv\";\n\n"
                        "export default function Counter() {\n"
                        "  const [count, setCount] = useState(0);\n"
                        "  return (\n    <Box gap={4} padding={4}>\n"
                        "      <Text>{`${count} taps`}</Text>\n"
                        "      <Button label=\"Tap\" onPress={() => setCount(count + 1)} />\n"
                        "    </Box>\n  );\n}\n"}};
}

}
