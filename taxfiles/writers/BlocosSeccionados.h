#pragma once
// The product and participant blocks of the sectioned files for the outside fiscal system, read
// from the run's staging sets; names, descriptions and addresses cleaned as the NF-e cleans them.
#include <taxfiles/writers/rules/TabelasTrabalhoEfd.h>

#include <QString>

class TdtmNFE;
namespace vk::db {
class MemTable;
}

namespace vk::efd {

// The product block of `codItem` (tblB_0200 stays on the product); empty when it is not staged.
QString BuscaProduto(vk::db::MemTable& tblB_0200, TdtmNFE& nfe, const QString& codItem, const PerguntaUnidade& pergunta,
                     const QString& separador = QStringLiteral("|"));
// The participant block of `codPart` in mode "UF" (bairro and UF last), "SO_UF" (the UF alone) or
// any other (bairro last); a consumer's block for an NFC-e (model 65) of no participant.
QString Busca_Cli_For(vk::db::MemTable& tblB_0150, const QString& codPart, const QString& modo, const QString& codMod,
                      const QString& ufEmpresa, const QString& separador = QStringLiteral("|"));

} // namespace vk::efd
