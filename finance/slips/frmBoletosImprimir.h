#pragma once
// The slip printing window: choose a bank (and wallet) and one of its remittances, narrow the
// slips by printed state, tick them, and print them (preview of the slip pages), send them by
// e-mail (a PDF attached in the e-mail dialog) or make a PDF. Every bank prints on the
// program's own page. Printed slips are marked in one commit: after "Confirma" to the question
// when the user printed, without a question in the direct print after an issue.
#include <finance/slips/PaginasBoleto.h>
#include <finance/slips/rules/ImpressaoBoletos.h>

#include <data/Contexto.h>

#include <QDialog>
#include <QSet>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class TfrmConfigBoletos;
class TfrmEnviarEmail;

class TfrmBoletosImprimir : public QDialog {
    Q_OBJECT
public:
    explicit TfrmBoletosImprimir(const Contexto& ctx, QWidget* parent = nullptr);
    ~TfrmBoletosImprimir() override;

    // The direct print: the slips of the bank of one customer's title (cod_cli above 0) or of a
    // remittance with the printed filter ("A", "F", "T"); mode 0 prints, 1 makes a PDF for
    // e-mail (or, with Modo_Pdf, a PDF that is opened). Marks without asking.
    void Emprimir_Boleto_Direto(int banco, int cod_cli, int chaveRemessa, const QString& nro_tit, const QString& impresso, int modo);
    // Fills the list (all ticked).
    void SelecionarBoletos(int banco, int cod_cli, int chaveRemessa, const QString& nro_tit, const QString& impresso);
    // The window's own selection: the chosen bank and printed state, the customer, the issue
    // dates and the remittance (when their boxes are ticked); shows the list (view 2).
    void btnSelecionarClick();
    // 1: the selection panel; 2: the slip list.
    void Ver_grades(int vista);
    void btnLoadclienteClick();
    // The three buttons: 0 print, 1 e-mail or PDF; `pergunta` asks before marking.
    void btnPrint_Click(int modo, bool pergunta);

    bool Modo_Pdf = false;
    // Where the PDFs go (the data folder's "Boletos"); the PDF-only path opens the file through `abrePdf`.
    QString pastaPdf;
    std::function<void(const QString&)> abrePdf;
    // The PDF the last e-mail or PDF print wrote.
    QString ultimoPdf;

    QFrame *pnlPrincipal, *pnlTolBarTitulo;
    QLabel* lblTitulo = nullptr;
    QWidget *pnlSelecao, *pnlLista;
    QFrame *tolBar1, *tolBar2;
    QListWidget* edtBanco;
    QCheckBox *chkcli, *ChkDataEmi;
    QLineEdit* edtCliente;
    QPushButton* btnLoadcliente;
    QLabel* lblNomeCliente;
    QDateEdit *edtDataIn, *edtDataFim;
    QComboBox* EdtOrdem;
    QTableWidget* gridExportacao;
    QRadioButton *rdPendentes, *rdImpressos, *rdTodos;
    QCheckBox* chkExportacao;
    QPushButton* btnSelecionar;
    QTableWidget* gridBoletos;
    QPushButton *btntodos, *btnnenhum, *btnImprimeBol, *btnEmail, *btnPdf, *btnVoltar, *btnvoltar2;
    QPlainTextEdit* MemoMensagem;

    std::vector<vk::boletos::BoletoImpressao> boletos;
    std::vector<bool> selecao;

public:
    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void mostraNomeCliente();
    void leSelecao();
    // Marks the printed slips in one commit, after "Confirma" when `pergunta`.
    void marcaImpressos(const std::vector<int>& chaves, bool pergunta);
    bool m_primeiraAtivacao = true;
    QSet<int> m_desmarcados;
    void mostraBoletos();
    void bancoClick();
    vk::boletos::Beneficiario beneficiario(int banco, QString& layoutCef, QString& carteiraItau, QString& carteiraBrd);
    bool m_modeloCarne = false; // the slips print on the carnê form (Caixa wallet "CA", Banrisul not 0)
    Contexto m_ctx;
    std::unique_ptr<TfrmConfigBoletos> m_config;
    int m_banco = 0;
};
