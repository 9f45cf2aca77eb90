#pragma once

namespace tw::console
{

/** The kinds of console control, numbered as the rest of the console counts them. */
enum class ControlKind
{
    knob = 0,
    selector = 1,
    toggle = 2,
    chicken = 3,
    button = 4
};

/** Names one console control: its kind and its index in the skin array of that kind. */
struct ControlKey
{
    ControlKind kind = ControlKind::knob;
    int index = 0;

    bool operator== (const ControlKey& other) const noexcept { return kind == other.kind && index == other.index; }
    bool operator!= (const ControlKey& other) const noexcept { return ! operator== (other); }
};

} // namespace tw::console
