// The invoice list's "Nota fiscal - Estorno": the refusals, the reversal panel of the item
// dialog (nature, date, purpose, justification and one inverse CFOP per item CFOP), the store in
// one operation (EstornoNota) and the issue of the new invoice at once.
#include "EmissaoNota.h"
#include "EstornoNota.h"
#include "frmVendasBDv40_v2.h"
#include "frmVendasDigObsBd.h"

#include <base/frmfuncvkq.h>
#include <core/frmFuncoesAplicativo.h>
#include <core/ger_uteis.h>
#include <data/ConfigGeral.h>
#include <data/RecordApi.h>
#include <data/dtmAplicativo.h>
#include <fiscal/nfe/frmPrintNotasQel.h>
#include <platform/db/DbError.h>
#include <platform/ui/ModalDoor.h>

#include <QComboBox>
#include <QDateEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>

namespace {

void mensagemEstorno(const Contexto& ctx, const QString& texto)
{
    if (Tger_uteis* u = ctx.dialogosEmUso()) u->Confirma(texto, QStringLiteral("Mensagem"), 3);
    else vk::ui::ShowMessage(texto, QStringLiteral("Mensagem"));
}

QString cnpjDaEmpresa(const Contexto& ctx, TfrmPrintNotasQel& console, int codEmp)
{
    QString cnpj;
    if (TfrmFuncoesAplicativo* f = ctx.funcoesEmUso()) cnpj = f->Load_CNPJ_Empresa(codEmp);
    if (cnpj.isEmpty()) cnpj = console.emissor().linhaConfig().value(QStringLiteral("CNPJ_EMI")).toString();
    return cnpj.remove(QRegularExpression(QStringLiteral("\\D")));
}

} // namespace

// Reverses the current invoice with a new one. The refusals come first, from the cheapest to those
// that need the console and the database; then the panel gathers the data, GravaEstorno stores it,
// and the new invoice goes through the normal issue. Nothing is stored before the panel is
// accepted.
void TfrmVendasBDv40_v2::NotaFiscalEstorno1Click()
{
    if (!m_notas->Active() || m_notas->IsEmpty()) return;
    TfrmFuncoesAplicativo* funcoes = m_ctx.funcoesEmUso();
    if (!funcoes) return;
    ConfigGeralStore* c = m_ctx.atual(&Contexto::config);
    m_modelo = c ? (QStringLiteral("0") + SoNumeros(c->Busca_Valor_Referencia(QStringLiteral("edtModeloNota")))).left(9).toInt() : 0;
    const vk::notas::IdNota id{m_notas->FieldByName(QStringLiteral("NRO_VEN")).AsInteger(), m_notas->FieldByName(QStringLiteral("INTEGRADOR")).AsInteger()};
    const int nroNota = m_notas->FieldByName(QStringLiteral("NRO_NOTA")).AsInteger();
    // Needs only the model and the number, so it can refuse before the console is required.
    if (const QString m = vk::notas::motivoSemEstornoModelo(m_modelo, nroNota); !m.isEmpty()) {
        mensagemEstorno(m_ctx, m);
        return;
    }
    TfrmPrintNotasQel* console = frmPrintNotasQel;
    if (!console) {
        mensagemEstorno(m_ctx, QString::fromUtf8("Emissor de NF-e não configurado."));
        return;
    }
    vk::notas::Estorno e;
    int estado = 0;
    // State and key are read together under model 55. A database error ends the reversal here,
    // since without the state the next refusal cannot be judged.
    try {
        const QString cnpj = cnpjDaEmpresa(m_ctx, *console, m_notas->FieldByName(QStringLiteral("COD_EMP")).AsInteger());
        const QList<int> doc{nroNota, m_notas->FieldByName(QStringLiteral("SERIE_NFE")).AsInteger()};
        estado = console->Numero_do_Status(cnpj, doc, 55);
        e.chave = console->Numero_da_Chave(cnpj, doc, 55);
    } catch (const vk::db::DbError& err) {
        mensagemEstorno(m_ctx, textoParaUsuario(err));
        return;
    }
    if (const QString m = vk::notas::motivoSemEstorno(m_ctx.modAplicativo(), id, estado); !m.isEmpty()) {
        mensagemEstorno(m_ctx, m);
        return;
    }

    // One row per item CFOP; the panel proposes natures of the inverse direction of the last.
    TfrmVendasDigObsBd d(m_ctx, nullptr, this);
    d.tblDados.EmptyDataSet();
    for (const auto& [nat, cfop] : vk::notas::cfopsDaNota(m_ctx.modAplicativo(), id)) {
        // The record is positional: the nature is the ninth of the thirteen values and the CFOP
        // the tenth. A change in the table's field order has to be followed here, because the loop
        // after the dialog reads "cod_nat" by name.
        d.tblDados.AppendRecord({0, {}, {}, {}, {}, {}, {}, {}, nat, cfop, 0, QString(), 0});
        // The digit gives the direction: "5102" leaves '5'. Each non-empty CFOP overwrites the one
        // before, and an empty one is skipped because at(0) needs a character.
        if (!cfop.isEmpty()) d.digitoCfop = cfop.at(0);
    }
    d.tblDados.First();
    d.edtDataEstorno->setDate(QDate::currentDate());
    // Of the seven switches only the last is on, which leaves just the reversal panel showing.
    d.pnlVisible(false, false, false, false, false, false, true);
    if (vk::ui::execModal(d) != QDialog::Accepted) {
        mensagemEstorno(m_ctx, vk::notas::kMsgEstornoCancelado);
        return;
    }
    e.natureza = d.cbNatureza->currentData().toInt();
    // The combo text starts with the CFOP: "1202 - Devolução" gives "1202".
    e.cfopNatureza = d.cbNatureza->currentText().section(QStringLiteral(" - "), 0, 0).trimmed();
    e.data = d.edtDataEstorno->date();
    // The second entry of the combo is purpose 4; any other position, even with nothing selected,
    // gives 3.
    e.finalidade = d.cbFinalidade->currentIndex() == 1 ? 4 : 3;
    e.justificativa = d.memoJustificativa->toPlainText().trimmed();
    // Rows are read by index, without moving the table's cursor. The inverses are keyed by nature,
    // each with the CFOP and the code found for it.
    for (int r = 0; r < d.tblDados.rowCount(); ++r) {
        const int nat = d.tblDados.valueAt(r, d.tblDados.fieldIndex(QStringLiteral("cod_nat"))).toInt();
        e.inversos.insert(nat, {d.buscaCfopInverso(nat, QStringLiteral("CFOP")), d.buscaCfopInverso(nat, QStringLiteral("COD")).toInt()});
    }
    const vk::notas::EstornoGravado g = vk::notas::GravaEstorno(m_ctx, *funcoes, id, e);
    // On failure the list goes back to the original invoice and nothing is issued.
    if (!g) {
        mensagemEstorno(m_ctx, g.motivo());
        ReopenGrid_LocateNota(QString::number(id.nroVen));
        return;
    }
    // Issued at once (or with the pending ones when "Notas Pendentes" is ticked).
    ReopenGrid_LocateNota(QString::number(g.nroVen));
    // The issue works on the list's current row, so the list must already stand on the new
    // invoice; without the reopening just before, the original would be issued again.
    btnPrintNfeClick();
}
