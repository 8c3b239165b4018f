#include "AcaoFrenteCaixa.h"

#include "frmPrincipal.h"

#include <core/base/Uteis.h>
#include <data/Contexto.h>
#include <data/dtmAplicativo.h>
#include <platform/db/Query.h>
#include <platform/ui/ModalDoor.h>
#include <pos/counter/frmFrenteBD.h>

void AcaoFrenteCaixa(bool segundoCaixa)
{
    if (!dtmAplicativo) return;
    if (segundoCaixa) {
        vk::db::Query q(dtmAplicativo->mainDb, QStringLiteral("SELECT COUNT(*) N FROM CONFIG WHERE NRO_HD = 'FRENTE2'"), {});
        q.Open();
        if (q.FieldByName(QStringLiteral("N")).AsInteger() == 0) {
            vk::db::Query(dtmAplicativo->mainDb,
                          QStringLiteral("INSERT INTO CONFIG (NRO_HD, MOD_IMP_F, PORTA_COM, CONTROLE_C, NRO_PARCELAS, PERIODO_MEDIO) "
                                         "VALUES ('FRENTE2', 1, 'COM1', 1, 1, 30)"),
                          {})
                .ExecSQL();
            if (!dtmAplicativo->dtmCommit()) {
                MensagemAtencao(dtmAplicativo->erroCommit());
                return;
            }
        }
    }
    TfrmFrenteBD form(Contexto::doPrograma(), frmPrincipal);
    form.SegundoCaixa = segundoCaixa;
    form.setWindowState(Qt::WindowMaximized);
    vk::ui::execModal(form);
}
