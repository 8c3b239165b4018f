// The invoice list's import invoices and edits: "Nota fiscal - Importação" opens the import and
// export form over the list; "Editar nota fiscal" opens the header edit and "Editar nota fiscal
// de importação" the import edit, each only while the invoice's fiscal document is not
// authorised (its state read from the fiscal console). After either, the list is reopened on
// the invoice.
#include "frmVendasBDv40_v2.h"

#include "AlteracaoNota.h"
#include "frmAlteraNotaFiscalDB.h"
#include "frmVendasBDv40_V2_ImpExp_Edit.h"
#include "frmVendasDigBD_Exp_Imp.h"

#include <core/frmFuncoesAplicativo.h>
#include <core/ger_uteis.h>
#include <fiscal/nfe/EmitenteNfe.h>
#include <data/dtmNFE.h>
#include <fiscal/nfe/frmPrintNotasQel.h>
#include <platform/db/Query.h>
#include <platform/ui/ModalDoor.h>

#include <QAction>
#include <QRegularExpression>
#include <QToolButton>

namespace {

void avisa(const Contexto& ctx, const QString& texto)
{
    if (Tger_uteis* u = ctx.dialogosEmUso()) u->Confirma(texto, QStringLiteral("Mensagem"), 3);
    else vk::ui::ShowMessage(texto, QStringLiteral("Mensagem"));
}

} // namespace

void TfrmVendasBDv40_v2::ligaAlteracoes()
{
    actImportacao->setEnabled(true);
    connect(actImportacao, &QAction::triggered, this, &TfrmVendasBDv40_v2::NotafiscalImportao1Click);
    for (QToolButton* b : {btnEditar, btnEditarNI}) b->setEnabled(true);
    connect(btnEditar, &QToolButton::clicked, this, &TfrmVendasBDv40_v2::btnEditarClick);
    connect(btnEditarNI, &QToolButton::clicked, this, &TfrmVendasBDv40_v2::btnEditarNIClick);
}

int TfrmVendasBDv40_v2::estadoDoDocumento()
{
    if (!m_notas->Active() || m_notas->IsEmpty() || m_notas->Eof()) return 0;
    const auto t = [this](const char* c) { return m_notas->FieldByName(QLatin1String(c)); };
    // A service invoice's document is kept under model 99.
    const int modelo = t("E_NFSE").AsString().trimmed() == QLatin1String("T") ? 99 : 55;
    const QList<int> documento{t("NRO_NOTA").AsInteger(), t("SERIE_NFE").AsInteger()};
    QString cnpj;
    if (TfrmFuncoesAplicativo* f = m_ctx.funcoesEmUso()) cnpj = f->Load_CNPJ_Empresa(t("COD_EMP").AsInteger());
    if (TfrmPrintNotasQel* console = frmPrintNotasQel) {
        if (cnpj.isEmpty()) cnpj = console->emissor().linhaConfig().value(QStringLiteral("CNPJ_EMI")).toString();
        return console->Numero_do_Status(cnpj.remove(QRegularExpression(QStringLiteral("\\D"))), documento, modelo);
    }
    // Without the console (no fiscal window made in this run) the fiscal module is read the same way.
    if (TdtmNFE* nfe = m_ctx.atual(&Contexto::nfe))
        return vk::nfe::statusDoDocumento(*nfe, cnpj.remove(QRegularExpression(QStringLiteral("\\D"))), modelo, documento.value(0), documento.value(1));
    return 0;
}

void TfrmVendasBDv40_v2::NotafiscalImportao1Click()
{
    TfrmVendasDigBD_Exp_Imp form(m_ctx, this);
    // Laid over the list, with its size and place.
    if (isVisible()) form.setGeometry(QRect(mapToGlobal(QPoint(0, 0)), size()));
    vk::ui::execModal(form);
    ReopenGrid_LocateNota(form.NroVenGravado > 0 ? QString::number(form.NroVenGravado) : QString());
}

void TfrmVendasBDv40_v2::btnEditarClick()
{
    if (!m_notas->Active() || m_notas->IsEmpty()) return;
    const QString motivo = vk::notas::motivoSemEdicao(estadoDoDocumento());
    if (!motivo.isEmpty()) {
        avisa(m_ctx, motivo);
        return;
    }
    const QString nroVen = m_notas->FieldByName(QStringLiteral("NRO_VEN")).AsString();
    {
        TfrmAlteraNotaFiscalDB form(m_ctx, this);
        if (form.carrega(m_notas->FieldByName(QStringLiteral("NRO_VEN")).AsInteger(), m_notas->FieldByName(QStringLiteral("INTEGRADOR")).AsInteger()))
            vk::ui::execModal(form);
    }
    ReopenGrid_LocateNota(nroVen);
}

void TfrmVendasBDv40_v2::btnEditarNIClick()
{
    if (!m_notas->Active() || m_notas->IsEmpty()) return;
    const QString motivo = vk::notas::motivoSemEdicaoImportacao(m_notas->FieldByName(QStringLiteral("NOTA_IMP_EXP")).AsString(), estadoDoDocumento());
    if (!motivo.isEmpty()) {
        avisa(m_ctx, motivo);
        return;
    }
    const QString nroVen = m_notas->FieldByName(QStringLiteral("NRO_VEN")).AsString();
    {
        TfrmVendasBDv40_V2_ImpExp_Edit form(m_ctx, this);
        form.NroVen = nroVen;
        form.CodCli = m_notas->FieldByName(QStringLiteral("COD_CLI")).AsString();
        form.Integrador = m_notas->FieldByName(QStringLiteral("INTEGRADOR")).AsString();
        // Laid over the list, with its size and place.
        if (isVisible()) form.setGeometry(QRect(mapToGlobal(QPoint(0, 0)), size()));
        vk::ui::execModal(form);
    }
    ReopenGrid_LocateNota(nroVen);
}
