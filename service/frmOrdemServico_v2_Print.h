#pragma once
// The print window of one service order ("Impressão de Ordem de Serviço"): the family of
// print models by the settings, its variants as radio buttons in one of three panels, and the
// print, PDF and e-mail of the order. The workshop model's graphic family hands its job to the
// external report program; the text, receipt and layout models come with their own printing.
#include <data/Contexto.h>
#include <platform/report/ReportDocument.h>

#include <QDialog>
#include <functional>

class QCheckBox;
class QFrame;
class QPushButton;
class QRadioButton;

class TFrmOrdemServico_v2_Print : public QDialog {
    Q_OBJECT
public:
    explicit TFrmOrdemServico_v2_Print(const Contexto& ctx, QWidget* parent = nullptr);

    void Seleciona_Os(int ordem);
    void FormActivate();
    void ImprimeOS(const QString& operacao);
    void btnPrintClick();
    void btnVoltarClick();
    // The order receipt or the authorization receipt of the loaded order on the receipt printer
    // of the settings (Modelo_MdCupom, edtPortaMdCupom); the markup handed over is kept.
    void ImprimeRecibo(bool autorizacao);
    QString MarcacaoRecibo;
    // The text authorization of the loaded order on the text report (half sheet by
    // chkMeiaFolha).
    void ImprimeAutorizacaoTexto();
    // The order or the quotation in 135 columns (modeloOrdem, modeloOrcamento) or in 95
    // (ModeloOrdem95, modeloOrcamento95).
    void ImprimeOrdemTexto135(bool orcamento, bool colunas95 = false);
    // The preprinted form 01 (ModeloOrdem01, ModeloOrcamento01, modeloAutorizacao01).
    void ImprimeFormulario01(bool orcamento, bool autorizacao);
    // The promissory note of an order, previewed (false when there is no such order).
    bool ImprimeNotaPromissoria(int ordem);

    // The graphic layouts of the assistance model ("MODO GRAFICO", "MODO FORM MOD 03" and "04"):
    // previewed for a print or a PDF (with the production copy by chkOrdemProducao), made into
    // a PDF by the report engine and attached to an e-mail for "os_email".
    void ImprimeLayout(const QString& operacao);
    // Where a layout goes (the preview by default; tests look at the pages).
    std::function<void(const vk::report::Document& layout)> mostraLayout;
    // The e-mail of a layout's PDF (the e-mail form by default).
    std::function<void(const QString& pdf)> enviaPdf;

    // The external report program's job, one per header (TfrmEnviarEmail by default; tests
    // hand their own).
    std::function<void(const QString& instrucao, const QString& informativo, const QString& operacao)> enviaJob;
    // Where the note page goes (the preview by default; tests look at the page).
    std::function<void(const vk::report::Document& nota)> mostraNota;
    // The question of the dispatch copy ("Imprimir ordem de expedição ?").
    std::function<bool(const QString& pergunta)> pergunta;

    int CodOrdem = 0;
    int StatusOrdem = 0;
    QString ModeloOS, ModeloImpressao, TextoParcelas, EmailsCliente;

    QFrame *tolBar, *pnlTexto, *pnlWin, *PanMod01;
    QPushButton *btnVoltar, *btnPrint, *btnPromissoria, *btnEmail, *btnPdf, *btnEtiqueta;
    QRadioButton *modeloOrdem, *modeloOrcamento, *ModeloOrdem95, *modeloOrcamento95, *modeloAutorizacao, *rdModoCupom3, *rdOsModoCupom3;
    QRadioButton *modWinOs, *modWinOrc, *modWinAut, *rdModoCupom2, *rdOsModoCupom2;
    QRadioButton *ModeloOrdem01, *ModeloOrcamento01, *modeloAutorizacao01, *rdModoCupom1, *rdOsModoCupom1;
    QCheckBox* chkMeiaFolha;

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QRadioButton* botaoPorNome(const QString& nome) const;
    Contexto m_ctx;
    bool m_ativado = false;
    bool m_fechado = false;
    bool m_expedicao = false;
};
