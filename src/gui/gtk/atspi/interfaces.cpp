/*
 * Holds the introspection data for the AT-SPI interfaces and decides which of them a node offers.
 * The XML is parsed once, and each description given out points into that single result.
 * interfaces_of starts from what every node has, adds what the target's kind brings, and then, if
 * a drawn object stands behind the target, adds what the object's role and state bring. The names
 * it looks up must match the XML exactly, since an unknown name yields a null entry in the list.
 */
#include "gui/gtk/atspi/interfaces.h"

#include "gui/gtk/atspi/target.h"
#include "gui/gtk/atspi/text.h"

namespace gui::gtk::atspi {

namespace {

// This is the contract the answering code has to meet, because GDBus compares both the incoming
// arguments and the replies with these signatures. Several "out" arguments make one flat tuple,
// while a struct stays nested: GetPosition needs a reply of type (ii), but GetExtents needs
// ((iiii)). CopyText has no "out" argument, so its reply is the empty tuple, unlike its
// neighbours, which return a boolean. Access matters as well: GDBus refuses a write to a property
// marked "read" before the property setter is called. A changed signature therefore has to be
// changed together with the code that builds the answer.
constexpr char const* interfaces_xml = R"xml(<node>
<interface name="org.a11y.atspi.Accessible">
  <property name="Name" type="s" access="read"/>
  <property name="Description" type="s" access="read"/>
  <property name="Parent" type="(so)" access="read"/>
  <property name="ChildCount" type="i" access="read"/>
  <property name="Locale" type="s" access="read"/>
  <property name="AccessibleId" type="s" access="read"/>
  <method name="GetChildAtIndex"><arg direction="in" type="i"/><arg direction="out" type="(so)"/></method>
  <method name="GetChildren"><arg direction="out" type="a(so)"/></method>
  <method name="GetIndexInParent"><arg direction="out" type="i"/></method>
  <method name="GetRelationSet"><arg direction="out" type="a(ua(so))"/></method>
  <method name="GetRole"><arg direction="out" type="u"/></method>
  <method name="GetRoleName"><arg direction="out" type="s"/></method>
  <method name="GetLocalizedRoleName"><arg direction="out" type="s"/></method>
  <method name="GetState"><arg direction="out" type="au"/></method>
  <method name="GetAttributes"><arg direction="out" type="a{ss}"/></method>
  <method name="GetApplication"><arg direction="out" type="(so)"/></method>
  <method name="GetInterfaces"><arg direction="out" type="as"/></method>
</interface>
<interface name="org.a11y.atspi.Application">
  <property name="ToolkitName" type="s" access="read"/>
  <property name="Version" type="s" access="read"/>
  <property name="AtspiVersion" type="s" access="read"/>
  <property name="Id" type="i" access="readwrite"/>
  <method name="GetLocale"><arg direction="in" type="u"/><arg direction="out" type="s"/></method>
  <method name="GetApplicationBusAddress"><arg direction="out" type="s"/></method>
</interface>
<interface name="org.a11y.atspi.Component">
  <method name="Contains"><arg direction="in" type="i"/><arg direction="in" type="i"/><arg direction="in" type="u"/><arg direction="out" type="b"/></method>
  <method name="GetAccessibleAtPoint"><arg direction="in" type="i"/><arg direction="in" type="i"/><arg direction="in" type="u"/><arg direction="out" type="(so)"/></method>
  <method name="GetExtents"><arg direction="in" type="u"/><arg direction="out" type="(iiii)"/></method>
  <method name="GetPosition"><arg direction="in" type="u"/><arg direction="out" type="i"/><arg direction="out" type="i"/></method>
  <method name="GetSize"><arg direction="out" type="i"/><arg direction="out" type="i"/></method>
  <method name="GetLayer"><arg direction="out" type="u"/></method>
  <method name="GetMDIZOrder"><arg direction="out" type="n"/></method>
  <method name="GrabFocus"><arg direction="out" type="b"/></method>
  <method name="GetAlpha"><arg direction="out" type="d"/></method>
  <method name="SetExtents"><arg direction="in" type="i"/><arg direction="in" type="i"/><arg direction="in" type="i"/><arg direction="in" type="i"/><arg direction="in" type="u"/><arg direction="out" type="b"/></method>
  <method name="SetPosition"><arg direction="in" type="i"/><arg direction="in" type="i"/><arg direction="in" type="u"/><arg direction="out" type="b"/></method>
  <method name="SetSize"><arg direction="in" type="i"/><arg direction="in" type="i"/><arg direction="out" type="b"/></method>
  <method name="ScrollTo"><arg direction="in" type="u"/><arg direction="out" type="b"/></method>
  <method name="ScrollToPoint"><arg direction="in" type="u"/><arg direction="in" type="i"/><arg direction="in" type="i"/><arg direction="out" type="b"/></method>
</interface>
<interface name="org.a11y.atspi.Action">
  <property name="NActions" type="i" access="read"/>
  <method name="GetDescription"><arg direction="in" type="i"/><arg direction="out" type="s"/></method>
  <method name="GetName"><arg direction="in" type="i"/><arg direction="out" type="s"/></method>
  <method name="GetLocalizedName"><arg direction="in" type="i"/><arg direction="out" type="s"/></method>
  <method name="GetKeyBinding"><arg direction="in" type="i"/><arg direction="out" type="s"/></method>
  <method name="GetActions"><arg direction="out" type="a(sss)"/></method>
  <method name="DoAction"><arg direction="in" type="i"/><arg direction="out" type="b"/></method>
</interface>
<interface name="org.a11y.atspi.Text">
  <property name="CharacterCount" type="i" access="read"/>
  <property name="CaretOffset" type="i" access="read"/>
  <method name="GetStringAtOffset"><arg direction="in" type="i"/><arg direction="in" type="u"/><arg direction="out" type="s"/><arg direction="out" type="i"/><arg direction="out" type="i"/></method>
  <method name="GetText"><arg direction="in" type="i"/><arg direction="in" type="i"/><arg direction="out" type="s"/></method>
  <method name="SetCaretOffset"><arg direction="in" type="i"/><arg direction="out" type="b"/></method>
  <method name="GetTextBeforeOffset"><arg direction="in" type="i"/><arg direction="in" type="u"/><arg direction="out" type="s"/><arg direction="out" type="i"/><arg direction="out" type="i"/></method>
  <method name="GetTextAtOffset"><arg direction="in" type="i"/><arg direction="in" type="u"/><arg direction="out" type="s"/><arg direction="out" type="i"/><arg direction="out" type="i"/></method>
  <method name="GetTextAfterOffset"><arg direction="in" type="i"/><arg direction="in" type="u"/><arg direction="out" type="s"/><arg direction="out" type="i"/><arg direction="out" type="i"/></method>
  <method name="GetCharacterAtOffset"><arg direction="in" type="i"/><arg direction="out" type="i"/></method>
  <method name="GetAttributeValue"><arg direction="in" type="i"/><arg direction="in" type="s"/><arg direction="out" type="s"/></method>
  <method name="GetAttributes"><arg direction="in" type="i"/><arg direction="out" type="a{ss}"/><arg direction="out" type="i"/><arg direction="out" type="i"/></method>
  <method name="GetDefaultAttributes"><arg direction="out" type="a{ss}"/></method>
  <method name="GetCharacterExtents"><arg direction="in" type="i"/><arg direction="in" type="u"/><arg direction="out" type="i"/><arg direction="out" type="i"/><arg direction="out" type="i"/><arg direction="out" type="i"/></method>
  <method name="GetOffsetAtPoint"><arg direction="in" type="i"/><arg direction="in" type="i"/><arg direction="in" type="u"/><arg direction="out" type="i"/></method>
  <method name="GetNSelections"><arg direction="out" type="i"/></method>
  <method name="GetSelection"><arg direction="in" type="i"/><arg direction="out" type="i"/><arg direction="out" type="i"/></method>
  <method name="AddSelection"><arg direction="in" type="i"/><arg direction="in" type="i"/><arg direction="out" type="b"/></method>
  <method name="RemoveSelection"><arg direction="in" type="i"/><arg direction="out" type="b"/></method>
  <method name="SetSelection"><arg direction="in" type="i"/><arg direction="in" type="i"/><arg direction="in" type="i"/><arg direction="out" type="b"/></method>
  <method name="GetRangeExtents"><arg direction="in" type="i"/><arg direction="in" type="i"/><arg direction="in" type="u"/><arg direction="out" type="i"/><arg direction="out" type="i"/><arg direction="out" type="i"/><arg direction="out" type="i"/></method>
  <method name="GetAttributeRun"><arg direction="in" type="i"/><arg direction="in" type="b"/><arg direction="out" type="a{ss}"/><arg direction="out" type="i"/><arg direction="out" type="i"/></method>
  <method name="GetDefaultAttributeSet"><arg direction="out" type="a{ss}"/></method>
</interface>
<interface name="org.a11y.atspi.EditableText">
  <method name="SetTextContents"><arg direction="in" type="s"/><arg direction="out" type="b"/></method>
  <method name="InsertText"><arg direction="in" type="i"/><arg direction="in" type="s"/><arg direction="in" type="i"/><arg direction="out" type="b"/></method>
  <method name="DeleteText"><arg direction="in" type="i"/><arg direction="in" type="i"/><arg direction="out" type="b"/></method>
  <method name="CopyText"><arg direction="in" type="i"/><arg direction="in" type="i"/></method>
  <method name="CutText"><arg direction="in" type="i"/><arg direction="in" type="i"/><arg direction="out" type="b"/></method>
  <method name="PasteText"><arg direction="in" type="i"/><arg direction="out" type="b"/></method>
</interface>
<interface name="org.a11y.atspi.Value">
  <property name="MinimumValue" type="d" access="read"/>
  <property name="MaximumValue" type="d" access="read"/>
  <property name="MinimumIncrement" type="d" access="read"/>
  <property name="CurrentValue" type="d" access="readwrite"/>
  <property name="Text" type="s" access="read"/>
</interface>
<interface name="org.a11y.atspi.Table">
  <property name="NRows" type="i" access="read"/>
  <property name="NColumns" type="i" access="read"/>
  <property name="Caption" type="(so)" access="read"/>
  <property name="Summary" type="(so)" access="read"/>
  <property name="NSelectedRows" type="i" access="read"/>
  <property name="NSelectedColumns" type="i" access="read"/>
  <method name="GetAccessibleAt"><arg direction="in" type="i"/><arg direction="in" type="i"/><arg direction="out" type="(so)"/></method>
  <method name="GetIndexAt"><arg direction="in" type="i"/><arg direction="in" type="i"/><arg direction="out" type="i"/></method>
  <method name="GetRowAtIndex"><arg direction="in" type="i"/><arg direction="out" type="i"/></method>
  <method name="GetColumnAtIndex"><arg direction="in" type="i"/><arg direction="out" type="i"/></method>
  <method name="GetRowDescription"><arg direction="in" type="i"/><arg direction="out" type="s"/></method>
  <method name="GetColumnDescription"><arg direction="in" type="i"/><arg direction="out" type="s"/></method>
  <method name="GetRowExtentAt"><arg direction="in" type="i"/><arg direction="in" type="i"/><arg direction="out" type="i"/></method>
  <method name="GetColumnExtentAt"><arg direction="in" type="i"/><arg direction="in" type="i"/><arg direction="out" type="i"/></method>
  <method name="GetRowHeader"><arg direction="in" type="i"/><arg direction="out" type="(so)"/></method>
  <method name="GetColumnHeader"><arg direction="in" type="i"/><arg direction="out" type="(so)"/></method>
  <method name="GetSelectedRows"><arg direction="out" type="ai"/></method>
  <method name="GetSelectedColumns"><arg direction="out" type="ai"/></method>
  <method name="IsRowSelected"><arg direction="in" type="i"/><arg direction="out" type="b"/></method>
  <method name="IsColumnSelected"><arg direction="in" type="i"/><arg direction="out" type="b"/></method>
  <method name="IsSelected"><arg direction="in" type="i"/><arg direction="in" type="i"/><arg direction="out" type="b"/></method>
</interface>
<interface name="org.a11y.atspi.Cache">
  <method name="GetItems"><arg direction="out" type="a((so)(so)(so)iiassusau)"/></method>
</interface>
</node>)xml";

// The parsed form of the XML above, shared by every lookup.
GDBusNodeInfo* interface_infos() {
    // A local static is set on the first call and kept until the process ends, so the pointers
    // found in it stay valid and nothing has to release them. No error is collected from the
    // parse, so the XML must stay well formed: every description given out depends on this one
    // result.
    static GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(interfaces_xml, nullptr);
    return info;
}

}

// The result is borrowed from the shared parse and must not be released by the caller unless it
// takes a reference first. Asking twice for the same name gives the same pointer.
GDBusInterfaceInfo* interface_info(char const* name) {
    return g_dbus_node_info_lookup_interface(interface_infos(), name);
}

// The order is fixed by the tests below. The root gets Accessible and Application; a window gets
// Accessible and Component; an enabled, clickable text field that has text gets Accessible,
// Component, Action, Text and EditableText. The Cache interface is described in the XML but is not
// listed for any target, as it belongs to the cache object and not to a node of the tree.
std::vector<GDBusInterfaceInfo*> interfaces_of(Target const& t) {
    std::vector<GDBusInterfaceInfo*> list{interface_info("org.a11y.atspi.Accessible")};
    // Application describes the program as a whole, so the root alone has it.
    if (t.kind == Target::Kind::Root)
        list.push_back(interface_info("org.a11y.atspi.Application"));
    // The root is left out because it has no place on the screen; its bounds are all zero. The
    // menu bar, its menus and their items do get Component, although only a menu is given real
    // bounds.
    if (t.kind == Target::Kind::Window || t.kind == Target::Kind::Object || t.kind == Target::Kind::Menus)
        list.push_back(interface_info("org.a11y.atspi.Component"));
    // Only an item can be chosen. The bar and the menus have a negative item index and so offer no
    // action. The names given out by GetInterfaces for these nodes are written separately in
    // menu_accessible, so a change here has to be made there too, or the two descriptions of a
    // node would disagree.
    if (t.kind == Target::Kind::Menus && t.item >= 0)
        list.push_back(interface_info("org.a11y.atspi.Action"));
    // From here on the list depends on the drawn object, so a target without one is finished at
    // this point. The tests below dereference the pointer and rely on this return.
    auto const* o = object_of(t);
    if (!o)
        return list;
    // Whether an object can be clicked is a flag of its own, independent of its role, so a table
    // or a text field may also have Action.
    if (o->clickable)
        list.push_back(interface_info("org.a11y.atspi.Action"));
    // What counts is whether text_of gives a value, not whether that value holds characters: a
    // field that is empty but has a text still offers Text. Otherwise a reader could not follow
    // the field from its first character on.
    if (text_of(*o))
        list.push_back(interface_info("org.a11y.atspi.Text"));
    // A disabled field loses EditableText but keeps Text if it has one, so its content can still
    // be read while no editing is offered. Enabling the field changes the list, which is why it is
    // worked out from the object's present state on each call and not stored.
    if (o->info.role == Role::TextField && !o->info.disabled)
        list.push_back(interface_info("org.a11y.atspi.EditableText"));
    // The role alone decides here, whether or not a number is set at the moment. Value is where a
    // listener reads the number again after the "accessible-value" change that tell_choices emits.
    if (o->info.role == Role::Slider)
        list.push_back(interface_info("org.a11y.atspi.Value"));
    // Table comes on top of what was added before, as all these tests are independent of each
    // other: a clickable table has both Action and Table.
    if (o->info.role == Role::Table)
        list.push_back(interface_info("org.a11y.atspi.Table"));
    // The vector is the caller's own, but its elements still point into the shared description.
    return list;
}

}
