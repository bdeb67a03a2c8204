#include "ui/win32/accessible.h"

#include "ui/description/accessible.h"
#include "ui/win32/form.h"
#include "ui/win32/wintext.h"

#include <oleacc.h>

#include <vector>

namespace cvt::win {

namespace {

namespace layout = cvt::layout;

// The windows a described control is made of.
std::vector<HWND> windowsOf(const Form& form, const layout::Control& c)
{
    std::vector<HWND> windows;
    if (c.kind == layout::Kind::RangeField) {
        if (RangeField* field = form.rangeField(size_t(c.category))) {
            windows.push_back(field->edit());
            windows.push_back(field->upDown());
        }
    } else if (HWND w = form.control(c.name)) {
        windows.push_back(w);
    }
    return windows;
}

std::vector<HWND> checkItemsOf(const Form& form, const layout::Control& c)
{
    if (c.kind != layout::Kind::CheckGroup)
        return {};
    if (CheckGroupState* group = const_cast<Form&>(form).checkGroup(c.name))
        return group->items;
    return {};
}

// The system's annotation service, made once per thread that asks.
IAccPropServices* propServices()
{
    thread_local IAccPropServices* services = [] {
        // The windows' thread already uses COM for the splash picture; this
        // makes sure of it and keeps it for the thread's life.
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        IAccPropServices* s = nullptr;
        if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                                    IID_IAccPropServices, reinterpret_cast<void**>(&s))))
            return static_cast<IAccPropServices*>(nullptr);
        return s;
    }();
    return services;
}

void setText(IAccPropServices* services, HWND w, const MSAAPROPID& property,
             const std::string& text)
{
    if (!w || text.empty())
        return;
    const std::wstring wide = widen(text);
    services->SetHwndPropStr(w, DWORD(OBJID_CLIENT), DWORD(CHILDID_SELF), property, wide.c_str());
}

void setRole(IAccPropServices* services, HWND w, long role)
{
    if (!w)
        return;
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = role;
    services->SetHwndProp(w, DWORD(OBJID_CLIENT), DWORD(CHILDID_SELF), PROPID_ACC_ROLE, v);
}

}  // namespace

void annotateForAccessibility(const Form& form)
{
    IAccPropServices* services = propServices();
    if (!services)
        return;
    const layout::Window& window = form.description();
    for (const layout::Control& c : window.controls) {
        const std::vector<HWND> windows = windowsOf(form, c);
        const std::string description = layout::accessibleDescription(window, c);
        for (HWND w : windows)
            setText(services, w, PROPID_ACC_DESCRIPTION, description);
        // An edit field takes its name from a label before it; the memos
        // have none, and the up-down buttons belong to their field.
        if (c.kind == layout::Kind::Memo || c.kind == layout::Kind::RangeField)
            for (HWND w : windows)
                setText(services, w, PROPID_ACC_NAME, layout::accessibleName(window, c));
        if (c.kind == layout::Kind::CheckGroup || c.kind == layout::Kind::GroupBox)
            for (HWND w : windows)
                setRole(services, w, ROLE_SYSTEM_GROUPING);
        // The group's hint belongs to its items too: the focus goes to them.
        if (c.hint)
            for (HWND item : checkItemsOf(form, c))
                setText(services, item, PROPID_ACC_DESCRIPTION, c.hint);
    }
}

void clearAccessibilityAnnotations(const Form& form)
{
    IAccPropServices* services = propServices();
    if (!services)
        return;
    MSAAPROPID properties[] = {PROPID_ACC_NAME, PROPID_ACC_DESCRIPTION, PROPID_ACC_ROLE};
    for (const layout::Control& c : form.description().controls) {
        std::vector<HWND> windows = windowsOf(form, c);
        for (HWND item : checkItemsOf(form, c))
            windows.push_back(item);
        for (HWND w : windows)
            services->ClearHwndProps(w, DWORD(OBJID_CLIENT), DWORD(CHILDID_SELF), properties,
                                     ARRAYSIZE(properties));
    }
}

}  // namespace cvt::win
