#include "RegistroNfe.h"

#include "ChecagensItem.h"
#include "EstruturaNfe.h"

#include <data/dtmNFE.h>
#include <data/frmPathIB.h>
#include <platform/db/DbError.h>
#include <platform/os/Drives.h>
#include <schema/AtualizacaoDados.h>

#include <memory>

namespace vk::nfe {

void registraGanchoEstruturaFiscal()
{
    // The NCM codes that ceased to exist leave the main database's NCM register.
    vk::schema::ganchosPadrao().ncmEncerrados = ncmEncerrados;
    vk::schema::ganchosPadrao().estruturaFiscal = [](const std::function<void(const QString&)>& aviso) {
        // The fiscal module of the program, or one for the run when the main window has not
        // made it yet (the upgrade runs before the first activation).
        std::unique_ptr<TdtmNFE> proprio;
        TdtmNFE* nfe = dtmNFE;
        if (!nfe) {
            if (!frmPathIB) throw vk::db::DbError(QStringLiteral("Localização do banco de notas fiscais não definida"));
            proprio = std::make_unique<TdtmNFE>(*frmPathIB);
            nfe = proprio.get();
        }
        EstruturaNfe cadeia(*nfe, vk::os::programFolder());
        cadeia.aviso = aviso;
        cadeia.Executa_as_Atiualizacao();
        if (!cadeia.erros.isEmpty()) throw vk::db::DbError(cadeia.erros.join(QStringLiteral("; ")));
    };
}

} // namespace vk::nfe
