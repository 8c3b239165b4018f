#pragma once
// The CT-e list ("Emissão de conhecimento de transporte eletrônico - CTe"): the CT-e of the main
// database (model 57) with the saved orders and filters of the form key "frmCte", the selected
// one shown read-only on six tabs, and every operation after the entry: a new CT-e (the entry
// window over the list), the print (numbered at the first one, staged, sent by the emitter
// window, its key kept once confirmed, the staging removed), the consult at the tax authority,
// the PDF, the bank slips of its titles and the deletion after its cancellation.
//
// The list holds its own document record and emitter window (made at its first activation), so
// the fiscal console's stay usable after it closes.
#include <core/JanelaLista.h>
#include <fiscal/nfe/RegistroDocumento.h>
#include <fiscal/nfe/RelogioNfe.h>

#include <QDialog>
#include <QHash>
#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class TfrmCTE_2G;

class TfrmCTE : public JanelaLista {
    Q_OBJECT
public:
    explicit TfrmCTE(const Contexto& ctx, QWidget* parent = nullptr);
    ~TfrmCTE() override;

    // The bank slips, set by the shell (the slips lie above this folder): whether any bank is
    // active, and the direct issue of a customer's open titles. Unset, the button stays hidden.
    static std::function<bool(const Contexto&)> temBancoAtivo;
    static std::function<void(const Contexto&, int cliente, int operacao, const QString& titulo, const QString& tipo, const QString& modo)>
        emiteBoletos;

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
    void btnConsultaNFEClick();
    void btnPdfClick();
    void btnDeleteClick();
    void btnBoletosClick();
    void btnSairClick() { reject(); }
    // The list read again on the same CT-e (or on `codigo` when given).
    void reabre(int codigo = 0);
    // The code (NRO_CTE) of the selected CT-e, 0 when none.
    int codigoAtual() const;
    TfrmCTE_2G* emissor() { return m_emissor.get(); }
    vk::nfe::RegistroDocumento& registro() { return m_registro; }
    vk::db::Query& qryCte() { return *m_cte; }

    // ---- controls (the frame's: panels, moves, order, search, filters, tabs) ----
    QToolButton *btnSair, *btnIncluir, *btnDelete, *BtnImprime, *btnPdf, *btnBoletos, *btnConsultaNFE;
    QWidget *tabDados, *tabPartes, *tabNotas, *tabValores, *tabSeguro, *tabComplementos;
    vk::ui::DataGrid *gridCte, *gridNota, *gridUnidade, *gridParcelas, *gridVeiculos, *gridSeguro;
    QCheckBox* chkImpresso;
    QPlainTextEdit* edtObs;
    QWidget *lblEmpresa, *edtEmpresa;
    QLabel* lblCnpjEmpresa = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void montaJanela();
    void criaCampos(QWidget* aba, QGridLayout* g, const QList<QPair<QString, QString>>& campos, int colunas);
    void mostraLinha() override { mostraCte(); }
    void mostraCte();
    QString cnpjDoCte() const;
    QVariant campo(const char* coluna) const { return valorAtual(QLatin1String(coluna)); }
    void criaEmissor();

    vk::nfe::RegistroDocumento m_registro;
    std::unique_ptr<TfrmCTE_2G> m_emissor;
    std::unique_ptr<vk::db::Query> m_cte, m_notas, m_unidades, m_seguros, m_veiculos, m_parcelas;
    QHash<int, QPair<QString, QString>> m_empresas; // per company: code to name and CNPJ
    bool m_primeiraVez = true;
};
