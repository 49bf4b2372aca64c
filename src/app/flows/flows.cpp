#include "app/flows/flows.h"

#include "app/flows/steps.h"

namespace zorv_mac::flows {

si::Account shown_account(cloud::Account const& account) {
    return si::Account{account.name, account.email, std::nullopt, account.device};
}

bool refused_the_name(cloud::Problem const& problem) {
    return problem.kind == Kind::Refused && problem.text.starts_with("400 ");
}

bool same_sheet(std::optional<shell::Overlay> const& slot, shell::Overlay const& sheet_of) {
    if (!slot || slot->index() != sheet_of.index())
        return false;
    return std::visit(
        [&](auto const& shown) -> bool {
            using T = std::decay_t<decltype(shown)>;
            auto const& other = std::get<T>(sheet_of);
            if constexpr (std::is_same_v<T, ov::MemberSheet> || std::is_same_v<T, ov::HandOn>)
                return shown.space == other.space && shown.member.id == other.member.id;
            else if constexpr (std::is_same_v<T, ov::AppUsers> || std::is_same_v<T, ov::AppChangers>)
                return shown.app == other.app;
            else
                return shown == other;
        },
        *slot);
}

Flows::Flows(Ops& ops, Window& window, live::Pool ui)
    : m_ops(ops), m_window(window), m_ui(std::move(ui)), m_alive(std::make_shared<Flows*>(this)) {}

Flows::~Flows() {
    if (m_stop_waiting)
        m_stop_waiting();
}

void Flows::failed(char const* phrase, cloud::Problem const& problem) {
    if (logged(problem))
        m_window.log_failed(phrase, problem.text);
}

bool Flows::support_consent() const { return m_consented; }

void Flows::shown(shell::Overlay const& overlay) {
    // A sheet opens without the trouble text of an earlier run; work still under way keeps
    // its state, so that the sheet opened again cannot start it a second time.
    if ((std::holds_alternative<ov::MemberSheet>(overlay) || std::holds_alternative<ov::HandOn>(overlay) ||
         std::holds_alternative<ov::AppChangers>(overlay) || std::holds_alternative<ov::AppUsers>(overlay)) &&
        !role_work.busy())
        role_work = SheetWork::idle();
    // One removal at a time: one under way stays so when another removal sheet is shown.
    if ((std::holds_alternative<ov::RemoveMember>(overlay) || std::holds_alternative<ov::LeaveSpace>(overlay) ||
         std::holds_alternative<ov::RemoveApp>(overlay)) &&
        !removal_work.busy())
        removal_work = SheetWork::idle();
    // The new-space sheet opens afresh; a space still being made keeps its state.
    if (std::holds_alternative<ov::NewSpace>(overlay) && !new_space_work.busy())
        new_space_work = SheetWork::idle();
}

}
