#pragma once

namespace tw
{

// Which way a preset may move note releases.
enum class Articulation
{
    Legato = 0,   // releases may move later
    Natural = 1,  // releases stay where they are
    Staccato = 2  // releases may move earlier
};

} // namespace tw
