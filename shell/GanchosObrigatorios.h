#pragma once
// The hooks the program's start sets and without which some work would quietly go wrong (an
// unset NFC-e item check lets every item pass, an unset audit hook writes no audit). The start
// refuses to go on when one is left unset. Hooks an action sets when it opens (the upgrade's
// notice, the opening notice) and those unset by design (the counter's change donation) are
// not listed.
#include <QString>
#include <QStringList>

#include <vector>

namespace vk::shell {

struct GanchoObrigatorio {
    const char* nome;
    bool (*definido)();
};

const std::vector<GanchoObrigatorio>& ganchosObrigatorios();
// The names of the required hooks left unset; empty when every one is set.
QStringList ganchosFaltando();

} // namespace vk::shell
