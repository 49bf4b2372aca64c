#include "ui/field/history.h"

#include "ui/text/properties.h"
#include "ui/text/scalars.h"

namespace zorv_ui::field {

bool History::continues(TextState const& before, StepKind kind, bool starts_with_letter) const {
    if (m_steps.empty() || kind == StepKind::Other)
        return false;
    auto const& last = m_steps.back();
    if (!last.open || last.kind != kind || !(last.after == before))
        return false;
    return !(kind == StepKind::Typing && last.ends_in_space && starts_with_letter);
}

void History::record(TextState before, TextState after, StepKind kind, std::string_view inserted) {
    m_redo.clear();
    auto const scalars = text::scalars_of(inserted);
    bool ends_in_space = !scalars.empty() && text::is_white_space(scalars.back().value);
    bool starts_with_letter = !scalars.empty() && !text::is_white_space(scalars.front().value);
    if (continues(before, kind, starts_with_letter)) {
        m_steps.back().after = std::move(after);
        m_steps.back().ends_in_space = ends_in_space;
        return;
    }
    close_last();
    if (m_steps.size() >= max_steps)
        m_steps.erase(m_steps.begin());
    m_steps.push_back({std::move(before), std::move(after), ends_in_space, true, kind});
}

std::optional<TextState> History::undo() {
    if (m_steps.empty())
        return std::nullopt;
    auto step = std::move(m_steps.back());
    m_steps.pop_back();
    step.open = false;
    auto state = step.before;
    m_redo.push_back(std::move(step));
    return state;
}

std::optional<TextState> History::redo() {
    if (m_redo.empty())
        return std::nullopt;
    auto step = std::move(m_redo.back());
    m_redo.pop_back();
    auto state = step.after;
    m_steps.push_back(std::move(step));
    return state;
}

void History::clear() {
    m_steps.clear();
    m_redo.clear();
}

void History::close_last() {
    if (!m_steps.empty())
        m_steps.back().open = false;
}

}
