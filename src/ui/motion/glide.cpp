#include "ui/motion/glide.h"

namespace zorv_ui::motion {

void Glide::aim(Glide& glide, Point2 target, How const& how, gui::Instant now) {
    Channels from(glide.at.begin(), glide.at.end());
    Channels to(target.begin(), target.end());
    Channels velocity(glide.velocity.begin(), glide.velocity.end());
    if (auto const* spring = std::get_if<Spring>(&how.kind)) {
        if (spring->velocity)
            velocity = {*spring->velocity, *spring->velocity};
        glide.track = Track::spring(std::move(from), std::move(to), std::move(velocity), spring->params, now, how.timing,
                                    glide.rest);
        return;
    }
    auto const& tween = std::get<Tween>(how.kind);
    bool carried = glide.track || glide.velocity != Point2{0, 0};
    glide.track = Track::tween({std::move(from), std::move(to)}, std::nullopt, tween.duration, tween.ease,
                               carried ? std::optional(velocity) : std::nullopt, now, how.timing);
}

std::pair<Point2, bool> Glide::sample(Glide& glide, gui::Instant now) {
    if (!glide.track)
        return {glide.at, false};
    auto s = Track::sample(*glide.track, now);
    if (s.values.size() == 2 && s.velocities.size() == 2) {
        glide.at = {s.values[0], s.values[1]};
        glide.velocity = {s.velocities[0], s.velocities[1]};
    }
    if (s.done) {
        glide.track.reset();
        glide.velocity = {0, 0};
        return {glide.at, false};
    }
    return {glide.at, true};
}

}
