// Motion controls: a start is sent to the view as the box's animate prop, the view's
// end of the run settles the start's promise, and a later start settles an earlier one
// with false.
#include "core/json/read.h"
#include "test_app.h"

#include <gtest/gtest.h>

namespace {

using namespace zorv_runtime;
using zorv_runtime_tests::TestApp;
namespace tree = zorv_core::tree;
namespace json = zorv_core::json;

TEST(Motion, StartsReachTheViewAndEndsSettleThem) {
    TestApp app(R"(import { Box, Button, Text, useMotion, useState } from "zorv";
export default function Fade() {
  const motion = useMotion();
  const [seen, setSeen] = useState([]);
  const note = (what) => setSeen((list) => [...list, what]);
  const go = () => motion.start({ opacity: 1 }, { duration: 200 }).then((done) => note("run " + done));
  return <Box>
    <Box label="fading" animate={motion} onMotionEnd={(end) => note("own " + end.run)} />
    <Button label="go" onPress={go} />
    <Button label="stop" onPress={() => motion.stop()} />
    <Text>{seen.join(", ")}</Text>
  </Box>;
})");
    app.mirror_batches();
    auto const box = app.mirror().find(tree::Kind::Box, "label", "fading");
    ASSERT_TRUE(box.has_value());
    // Without a start there is no animate prop, yet the end event is always heard.
    EXPECT_NE(app.mirror().dump().find(R"(box{"label":"fading","onMotionEnd":true})"), std::string::npos)
        << app.mirror().dump();

    app.press(*app.mirror().find(tree::Kind::Button, "label", "go"));
    app.press(*app.mirror().find(tree::Kind::Button, "label", "go"));
    app.mirror_batches();
    auto const animate = R"("animate":{"run":2,"to":{"opacity":1},"transition":{"duration":200},"stop":false})";
    EXPECT_NE(app.mirror().dump().find(animate), std::string::npos) << app.mirror().dump();
    EXPECT_NE(app.mirror().dump().find(R"(text{}["run false"])"), std::string::npos) << app.mirror().dump();

    app.press(*app.mirror().find(tree::Kind::Button, "label", "stop"));
    app.send(app::command::Event{tree::UiEvent{*box, tree::EventName::MotionEnd, *json::parse(R"({"run":2,"finished":true})")}});
    app.mirror_batches();
    auto const dump = app.mirror().dump();
    EXPECT_NE(dump.find(R"("stop":true)"), std::string::npos) << dump;
    EXPECT_NE(dump.find(R"(text{}["run false, own 2, run true"])"), std::string::npos) << dump;
    EXPECT_TRUE(app.faults().empty());
}

}
