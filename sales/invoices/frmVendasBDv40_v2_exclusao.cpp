// The invoice list's "Eliminar": the manifest's invoices refused first, then the fiscal
// document by the console's state (cancelled when authorised, consulted when only sent), and
// only after that the one operation that takes the invoice back (ExclusaoNota).
#include "EmissaoNota.h"
#include "ExclusaoNota.h"
#include "frmVendasBDv40_v2.h"

#include <base/frmfuncvkq.h>
#include <core/frmFuncoesAplicativo.h>
#include <core/ger_uteis.h>
#include <data/ConfigGeral.h>
#include <data/RecordApi.h>
#include <data/dtmAplicativo.h>
#include <data/dtmReceber.h>
#include <fiscal/nfe/frmPrintNotasQel.h>
#include <platform/db/DbError.h>
#include <platform/db/Query.h>
#include <platform/ui/ModalDoor.h>

#include <QRegularExpression>

namespace {

void aviso(const Contexto& ctx, const QString& texto)
{
    if (Tger_uteis* u = ctx.dialogosEmUso()) u->Confirma(texto, QStringLiteral("Mensagem"), 3);
    else vk::ui::ShowMessage(texto, QStringLiteral("Mensagem"));
}

// Both ways return true for a yes, so the callers can use the answer directly as consent.
bool pergunta(const Contexto& ctx, const QString& texto)
{
    if (Tger_uteis* u = ctx.dialogosEmUso()) return u->Confirma(texto, QStringLiteral("Pergunta"), 12);
    return vk::ui::AskYesNo(texto, QStringLiteral("Pergunta"));
}

// The emitting company's CNPJ digits: the company's own, else the emitter's setting.
QString cnpjDoEmitente(const Contexto& ctx, TfrmPrintNotasQel& console, int codEmp)
{
    QString cnpj;
    if (TfrmFuncoesAplicativo* f = ctx.funcoesEmUso()) cnpj = f->Load_CNPJ_Empresa(codEmp);
    if (cnpj.isEmpty()) cnpj = console.emissor().linhaConfig().value(QStringLiteral("CNPJ_EMI")).toString();
    return cnpj.remove(QRegularExpression(QStringLiteral("\\D")));
}

} // namespace

// Deletes the current invoice in a fixed order: confirmation, the manifest refusal, the fiscal
// document, the remaining questions, and last the database operation. The fiscal step comes before
// the deletion so that an invoice whose document could not be cancelled stays in place.
void TfrmVendasBDv40_v2::btnEliminarClick()
{
    if (!m_notas->Active() || m_notas->IsEmpty()) return;
    const vk::notas::IdNota id{m_notas->FieldByName(QStringLiteral("NRO_VEN")).AsInteger(), m_notas->FieldByName(QStringLiteral("INTEGRADOR")).AsInteger()};
    TfrmFuncoesAplicativo* funcoes = m_ctx.funcoesEmUso();
    if (id.nroVen <= 0 || !funcoes) return;
    // Read again from the database, because the list may be older than a deletion made elsewhere.
    // In that case the user is told and the list is reloaded without looking for an invoice.
    const std::optional<vk::notas::NotaParaExcluir> nota = vk::notas::leNotaParaExcluir(m_ctx.modAplicativo(), id);
    if (!nota) {
        aviso(m_ctx, vk::notas::kMsgNotaExcluidaJa);
        ReopenGrid_LocateNota(QString());
        return;
    }
    if (!pergunta(m_ctx, vk::notas::perguntaEliminar(*nota))) return;
    // Before anything reaches the console: a manifest's invoice is deleted by the manifest.
    if (vk::notas::notaDeManifesto(*nota)) {
        aviso(m_ctx, vk::notas::kMsgNotaDeManifesto);
        return;
    }
    ConfigGeralStore* c = m_ctx.atual(&Contexto::config);
    m_modelo = c ? (QStringLiteral("0") + SoNumeros(c->Busca_Valor_Referencia(QStringLiteral("edtModeloNota")))).left(9).toInt() : 0;
    vk::notas::OpcoesExclusao o;
    if (vk::notas::modeloNfe(m_modelo)) {
        o.tipoNumero = QStringLiteral("NFE");
        // An invoice without a number never reached the emitter under one, so the state stays 0
        // and the console is not required.
        int estado = 0;
        if (nota->nroNota > 0) {
            TfrmPrintNotasQel* console = frmPrintNotasQel;
            if (!console) {
                aviso(m_ctx, QString::fromUtf8("Emissor de NF-e não configurado."));
                return;
            }
            const QString cnpj = cnpjDoEmitente(m_ctx, *console, nota->codEmp);
            const QList<int> doc{nota->nroNota, nota->serie};
            // The model comes from the invoice itself and not from m_modelo; the same value must
            // serve the state, the consultation and the cancellation, or they would concern
            // different documents.
            const int modelo = vk::notas::modeloConsole(*nota);
            try {
                estado = console->Numero_do_Status(cnpj, doc, modelo);
                // A consultation can change the stored state, so it is read a second time before
                // deciding whether to cancel.
                if (vk::notas::passoPorEstado(estado) == vk::notas::PassoFiscal::Consultar) {
                    console->ConsultarNFE(cnpj, doc, modelo);
                    estado = console->Numero_do_Status(cnpj, doc, modelo);
                }
                // The console says why when it does not cancel (not confirmed, refused...).
                if (vk::notas::passoPorEstado(estado) != vk::notas::PassoFiscal::Excluir && !console->CancelarNFE(cnpj, doc, modelo)) {
                    // Not cancelled means not deleted: the method ends before ExcluiNota. The list
                    // is reloaded because the consultation may have changed what it shows.
                    ReopenGrid_LocateNota(QString());
                    return;
                }
            } catch (const vk::db::DbError& e) {
                aviso(m_ctx, textoParaUsuario(e));
                return;
            }
        }
        // The state is not read again after a cancellation, so this decision rests on the one
        // found before it.
        o.devolveNumero = vk::notas::devolveNumeroPorEstado(estado);
    } else {
        // Outside the NF-e models no emitter can tell whether the number was used, so the user
        // decides.
        o.tipoNumero = QStringLiteral("BLOCO");
        o.devolveNumero = pergunta(m_ctx, vk::notas::kPerguntaReaproveitar);
    }
    o.preVenda = pergunta(m_ctx, vk::notas::kPerguntaPreVenda);
    if (TdtmReceber* r = m_ctx.atual(&Contexto::receber)) {
        // The connection is made before temBoletos reads through this module.
        r->dtmConectBanco(true);
        // The question appears only when the invoice has slips, thanks to the order of the two
        // tests. Without the receivables module the option keeps its default.
        o.apagaBoletos = vk::notas::temBoletos(*r, *nota) && pergunta(m_ctx, vk::notas::kPerguntaBoletos);
    }
    const vk::notas::ExclusaoNota x = vk::notas::ExcluiNota(m_ctx, *funcoes, id, o);
    if (!x) aviso(m_ctx, x.motivo());
    ReopenGrid_LocateNota(QString());
    // Shown after the reload and only when the deletion succeeded and left a pre-sale, which a
    // pacote above 0 tells.
    if (x && x.pacote > 0) aviso(m_ctx, vk::notas::kPreVendaGravada);
}
