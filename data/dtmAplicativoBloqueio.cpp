// The product edit lock and the guards of the product and document-number tables of the main
// data module.
#include "Aviso.h"
#include "ConfigGeral.h"
#include "FilaEstoque.h"
#include "Operacao.h"
#include "dtmAplicativo.h"

#include <base/frmfuncvkq.h>

bool TdtmAplicativo::blockRecnoMercadoria(int codigo, bool sempre)
{
    if (!sempre && (!configGeral || !TextoParaBooleano(configGeral->Busca_Valor_Referencia(QStringLiteral("blockRecnoMercadoria")))))
        return true;
    // A locking select inside the no-wait main transaction: another workstation's lock makes
    // it fail at once, and this workstation keeps the lock until its next commit or rollback.
    qryBloqueio.setSql(QStringLiteral("Select cod_red from mercadorias "));
    qryBloqueio.addLine(QStringLiteral("where cod_red = :cod"));
    qryBloqueio.addLine(QStringLiteral("with  lock "));
    qryBloqueio.setParam(QStringLiteral("cod"), codigo);
    bool ok = true;
    try {
        qryBloqueio.Open();
    } catch (const std::exception&) {
        ok = false;
    }
    qryBloqueio.Close();
    return ok;
}

void TdtmAplicativo::tblMercadoriasBeforeEdit()
{
    {
        // The queued stock changes applied are kept at once, before the product is read again.
        Operacao op({.aplicativo = this});
        if (vk::fila::Ajusta_Mercadoria_do_Log_(op.aplicativo()) > 0) op.commit().exige();
    }
    if (vk::db::Table* t = tabela(QStringLiteral("Mercadorias")); t && t->Active()) t->Refresh();
}

bool TdtmAplicativo::tblMercadoriasAfterEdit()
{
    vk::db::Table* t = tabela(QStringLiteral("Mercadorias"));
    if (blockRecnoMercadoria(t->FieldByName(QStringLiteral("COD_RED")).AsInteger())) return true;
    vk::dados::avisa(QString::fromUtf8(kMsgProdutoEmEdicao));
    t->Cancel();
    tblMercadoriasAfterCancel();
    return false;
}

void TdtmAplicativo::tblMercadoriasAfterCancel()
{
    dtmRollback();
}

void TdtmAplicativo::tblNumeroNFAfterInsert()
{
    vk::db::Table* t = tabela(QStringLiteral("NumeroNF"));
    if (TravaInclusao && t && t->State() == vk::db::DataSetState::Insert) t->Cancel();
}
