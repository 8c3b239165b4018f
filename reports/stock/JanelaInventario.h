#pragma once
// The inventory book window: the product report's filters on the book's query, the print model
// and valuation, the book's first page, initial and final values and date, the stock at a past
// date, and after a run the saves of MERCADORIAS_INVENTARIO (the month's inventory with its
// reason, Bloco K, the ST closing), each one operation on the main database. Typed values are
// read before a run: one that does not read is refused naming its field, nothing runs.
#include <reports/common/JanelaRelatorio.h>
#include <reports/stock/LivroInventario.h>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class TdtmAplicativo;

class TMrgMercadoriasInventarioBD : public JanelaRelatorio {
    Q_OBJECT
public:
    TMrgMercadoriasInventarioBD(const Contexto& ctx, TfrmRdp& rdp, TdtmAplicativo& aplicativo, QWidget* parent = nullptr);

    // "Ordem de listagem"
    QRadioButton *rdCodigoRed, *rdCodigoBar, *rdNomeMer, *rdReferencia;
    // "Modelo de impressão"
    QGroupBox* grpModelo = nullptr;
    QRadioButton *rdProduto, *rdSetor;
    // "Modelo": the valuations and the two other models.
    QRadioButton *rdInventario, *rdVlrCompra, *rdvlrCompraEnc, *rdVlrVenda, *rdVlrTotalEstoque, *rdStRetido, *rdEstoqueST;
    QCheckBox *rdTotal, *chkValoresMenorZero;
    // The totals model's choices.
    QFrame* pnlEstoque = nullptr;
    QRadioButton *rdEstoque, *rdEstoque2, *rdCustoCompra, *rdCustoEncargos, *rdCustoMedio, *rdVenda, *rdVenda2, *rdVendaMinimo;
    // The book.
    QLineEdit *edtPI, *edtVl, *edtVlrFinal, *edtDL, *edtDataRetro;
    QCheckBox *chkDataRetro, *chkLog_Not, *chkEst2, *chkGravaBlocoK;
    QToolButton* SpeedButton1 = nullptr;
    // Filters with their fields.
    QCheckBox *chkCodRed, *chkNumero, *chkBarras, *chkDiferente, *chkNome, *chkDepartamento, *chkDepartComposta, *chksetor, *chkFornecedor,
        *chkReferencia, *chkLocaliz, *chkPiscofins, *chkIcmNfce, *chkicmNfe, *chkProAtivos, *chkProEstoque, *chkCod;
    QLineEdit *edtCod1, *edtCod2, *edtCodBar, *edtBar2, *edtcodbarras, *edtDiferente, *edtNome, *edtNomeDepart, *edtReferencia, *edtLocaliz,
        *edtCod;
    QComboBox *edtSetor, *edtFornecedor, *edtPis, *edtIcmsNfce, *edtIcmNfe;
    QRadioButton *rbAtivos, *rbInativos, *rMarcados, *rDesmarcados;
    QLabel *lblDep, *llblcod;
    QCheckBox *chkVlrVenda, *chkVenda0, *chkMinimo, *chkCodGer;
    // The save-reason panel.
    QFrame* PanOp = nullptr;
    QRadioButton *rdMotivo1, *rdMotivo2, *rdMotivo3, *rdMotivo4, *rdMotivo5;
    QPushButton* BitBtn1 = nullptr;

    void SpeedButton1Click();
    void BitBtn1Click();
    // The inventory lines of the last run.
    const QList<vk::relatorios::inventario::LinhaInventario>& linhasInventario() const { return m_linhas; }

protected:
    void executa(bool planilha) override;
    void padroes() override;
    void resizeEvent(QResizeEvent* e) override;

private:
    bool leOpcoes(vk::relatorios::mercadorias::FiltroMercadorias& f, vk::relatorios::inventario::OpcoesLivro& o);
    void valoracaoClicada(bool totais);
    void ofereceGravacoes(const vk::relatorios::inventario::OpcoesLivro& o, bool planilha, bool sped);
    void perguntaBlocoK();
    bool pergunta(const QString& texto);
    void mensagem(const QString& texto);
    // One save as one operation; the message only once its commit held.
    template <class F>
    void salva(F&& escreve, const QString& sucesso);
    int empresa() const;

    TdtmAplicativo& m_aplicativo;
    bool m_estoqueEmpresa = false;
    QList<vk::relatorios::inventario::LinhaInventario> m_linhas;
    // The save under way: year and month of the book, the company, and whether the Bloco K
    // question follows the reason panel.
    int m_ano = 0, m_mes = 0, m_empresa = 0;
    bool m_blocoKDepois = false;
    QGroupBox* m_selecao = nullptr;
    QWidget* m_linhaEmpresa = nullptr;
};
