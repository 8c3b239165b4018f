#pragma once
// The SPED generation window ("Gerador de arquivo EFD PIS / COFINS"): the period, the kind of
// file, the output, original or rectifying, the kinds of documents; "Gerar" gathers the period's
// documents into the writer's staging and, for "SPED PIS / COFINS", runs the EFD-Contribuições
// driver (critique, file or grid view, closing message, e-mail offer). The other files come
// later: their choices stay disabled. The consolidation tab merges the listed EFD-Contribuições
// or EFD ICMS/IPI files into one file ("Consolidar"), its closing message in its result memo.
#include "ExecucaoSped.h"

#include <data/Contexto.h>
#include <platform/ui/PacedBar.h>

#include <QDialog>

class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QWidget;
class TdtmSped;
class TFrmEFD_PC_Txt;

class TFrmEFDGerarPisCofins : public QDialog {
    Q_OBJECT
public:
    TFrmEFDGerarPisCofins(const Contexto& ctx, TdtmSped& sped, QWidget* parent = nullptr);
    ~TFrmEFDGerarPisCofins() override;

    // Asks "Gerar arquivo ?" and runs.
    void btnGerarClick();
    // The consolidation of the listed files, after the same question as the generation.
    void btnConsolidaClick();
    // The run itself: refused input is told and nothing runs; an error or a stop is told in the
    // user's words; the writer is always closed and "Gerar" enabled again.
    void gera();
    void consolida();
    vk::sped::EscolhasGeracao escolhas() const;
    // Quick-access entries 1001 to 1004: the freight (D100), communication (D500), energy/gas/
    // water (C500) and fixed-asset (F120) registers, shown modally.
    void abreLancamento(int id);

    QTabWidget *Page1, *page;
    QComboBox *edtMes, *edtEmpresa;
    QSpinBox* edtAno;
    QDateEdit *edtDataIn, *edtDataFim;
    QRadioButton *rdSpedPC, *rdSpedFiscal, *rdExpCtb, *s_p_c_chkSaidaPVA, *s_p_c_chkSaidaEFD, *rdOriginal, *rdRetifica;
    QLineEdit *edtNroRecibo, *edtAdc;
    // The previous month's credit balances as typed (money, 2 decimals); above zero they win
    // over the carry kept by the previous month's file.
    QLineEdit *edtVlrCredIcms, *edtVlrCredIcmsSt;
    QCheckBox *rdTodos, *rdVenda, *rdCompra, *rdCupom, *rdNfce, *rdInventario, *rdLmc, *rdBlocoK, *rdextemporaneo,
        *rdInventarioST, *rdInventarioh020, *chkInverteCST, *chkRotSt, *chk0145, *chkverDados;
    QWidget* pnlMultiEmpresa;
    vk::ui::PacedBar* p;
    QLabel* lblprocesso;
    QPlainTextEdit *memoRes, *files, *memores2;
    QRadioButton *rdConsolidaPC, *RdConsolidaFiscal;
    vk::ui::PacedBar* p2;
    QPushButton *btnGerar, *btnConsolida, *btnAddFile, *btnClearList, *btnVoltar, *btnCancelar;
    // The writer window of the last run (kept to show its staged data and critique).
    TFrmEFD_PC_Txt* escritor() const { return m_escritor.get(); }

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;
    // Escape or closing during a run stops the run instead of closing the window under it.
    void reject() override;
    void closeEvent(QCloseEvent* ev) override;

private:
    void SayProcesso(const QString& texto);
    void montaAcessoRapido(QHBoxLayout* linha);
    // The driver's closing text in the result memo; the bar full when a file was written.
    void resultadoDoArquivo(const QString& resultado);
    void mostraCriticas();
    // The two credit boxes read exactly; false, after telling the user, for a value that is
    // not an amount of at most 2 decimals (letters, a negative, 17,505).
    bool creditosDigitados(vk::Decimal& icms, vk::Decimal& icmsSt);
    Contexto m_ctx;
    TdtmSped& m_sped;
    std::unique_ptr<TFrmEFD_PC_Txt> m_escritor;
    bool m_cancelado = false;
};
