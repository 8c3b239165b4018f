#pragma once
// The MDF-e list ("Manifestação de Documento Fiscal - MDFe"): the cargo manifests of the main
// database (CTE rows of model 58) with the saved orders and filters of the form key "frmMDFe",
// the selected one shown read-only on three tabs, and every operation after the entry: a new
// manifest (the entry, through `abreDigitacao`), the print (numbered at the first one under
// "MDFE", staged, sent by the emitter window through ACBrMonitor, its key and status kept once
// valid, the staging removed), the consult and the closing at the tax authority (the status
// follows the transmission state read after them), the PDF and the deletion after its
// cancellation.
//
// The list holds its own document record and emitter window (made at its first activation), so
// the fiscal console's stay usable after it closes.
#include <core/JanelaLista.h>
#include <fiscal/nfe/RegistroDocumento.h>
#include <fiscal/nfe/RelogioNfe.h>

#include <QDialog>
#include <functional>
#include <memory>

class QCheckBox;
class QPlainTextEdit;
class TfrmCTE_2G;

class TfrmMDFe : public JanelaLista {
    Q_OBJECT
public:
    explicit TfrmMDFe(const Contexto& ctx, QWidget* parent = nullptr);
    ~TfrmMDFe() override;

    // Opens the MDF-e entry for the manifest `codigo` (0: a new one) over this list and answers
    // the code of the manifest it stored, 0 when it stored none. Unset, "Incluir" is hidden.
    std::function<int(int codigo)> abreDigitacao;
    // The emitter window's run over the document record (unset: shown modally, as it sends on
    // its activation and closes itself once nothing waits).
    std::function<void(TfrmCTE_2G&)> rodaEmissor;
    // Opens a PDF with the desktop (tests replace it).
    std::function<bool(const QString&)> abreArquivo;
    // The emitter window's clock and local folder (tests' own; unset: the program's).
    vk::nfe::RelogioNfe* relogio = nullptr;
    QString pastaPrograma;

    void FormActivate();
    void btnIncluirClick();
    void BtnImprimeClick();
    void btnConsultarNfeClick();
    void btnEncerraMdfeClick();
    void btnPdfClick();
    void btnDeleteClick();
    void btnSairClick() { reject(); }
    // The list read again on the same manifest (or on `codigo` when given).
    void reabre(int codigo = 0);
    // The code (NRO_CTE) of the selected manifest, 0 when none.
    int codigoAtual() const;
    TfrmCTE_2G* emissor() { return m_emissor.get(); }
    vk::nfe::RegistroDocumento& registro() { return m_registro; }
    vk::db::Query& qryMdfe() { return *m_mdfe; }

    // ---- controls (the frame's: panels, moves, order, search, filters, tabs) ----
    QToolButton *btnSair, *btnIncluir, *btnDelete, *BtnImprime, *btnPdf, *btnConsultarNfe, *btnEncerraMdfe;
    QWidget *tabDados, *tabValores, *tabItens;
    vk::ui::DataGrid *gridMDFe, *gridNotas, *gridVeiculos, *gridSeguro;
    QCheckBox* chkImpresso;
    QPlainTextEdit *edtRota, *edtObs;
    QWidget *lblEmpresa = nullptr, *edtEmpresa = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void done(int r) override;

private:
    void montaJanela();
    void criaCampos(QWidget* aba, QGridLayout* g, const QList<QPair<QString, QString>>& campos, int colunas);
    void mostraLinha() override { mostraMdfe(); }
    void mostraMdfe();
    QString cnpjDoMdfe() const;
    QVariant campo(const char* coluna) const { return valorAtual(QLatin1String(coluna)); }
    // The DANFECTE state of the selected manifest (0 without a number or a row).
    int estadoAtual();
    void criaEmissor();

    vk::nfe::RegistroDocumento m_registro;
    std::unique_ptr<TfrmCTE_2G> m_emissor;
    std::unique_ptr<vk::db::Query> m_mdfe, m_notas, m_veiculos, m_seguros;
    bool m_primeiraVez = true;
};
