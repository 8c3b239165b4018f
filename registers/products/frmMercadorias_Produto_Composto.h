#pragma once
// The sheet of a composite product: its components with the quantity of each in one batch and
// the units one batch yields. Edited in memory (tblItensTemp) and stored whole at Confirmar,
// removed whole at Eliminar ficha; the product register opens it for the chosen product and
// rolls the sheet's cost up into the product when it closes with OK.
#include "registers/products/rules/FichaComposta.h"

#include <data/Contexto.h>
#include <platform/db/MemTable.h>

#include <QDialog>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QSpinBox;
class QToolButton;
class TdtmAplicativo;
namespace vk::ui {
class DataGrid;
}

class TfrmMercadorias_Produto_Composto : public QDialog {
    Q_OBJECT
public:
    explicit TfrmMercadorias_Produto_Composto(const Contexto& ctx, TdtmAplicativo& aplicativo, QWidget* parent = nullptr);

    QString nomeComposto; // set by the caller before loading
    void Load_dados_do_composto(int composto);

    // 1 browse, 2 editing one row.
    void Habilita_desabilita_painel(int modo);
    int modo() const { return m_modo; }

    // Tool bar.
    void btnVoltarClick();
    void btnSalvarFichaClick();
    void btnEliminarFichaClick();
    void btnIncluirClick();
    void btnEditarClick();
    void btnEliminarItemClick();
    void btnSalvarItemClick();
    void btnCancelaClick();
    void btnSomarCustosClick();
    void btnAtualizaCustosClick();
    void btnImprimirClick();
    // The component found by its code (also the end of the barcode, reference and search paths).
    void escolheComponente(int codigo);
    void edtCodBarrasExit();
    void edtReferenciaExit();
    void edtCodReduzidoExit();

    // The sheet as it stands in memory.
    vk::produto::Ficha ficha() const;
    vk::db::MemTable tblItensTemp;

    QFrame* tolBar = nullptr;
    QFrame* tolBar_de_baixo = nullptr;
    QToolButton *btnVoltar, *btnSalvarFicha, *btnEliminarFicha, *btnIncluir, *btnEditar, *btnEliminarItem, *btnSalvarItem,
        *btnCancela, *btnSomarCustos, *btnAtualizaCustos, *btnImprimir;
    QToolButton *btnPrimeiro, *btnAnterior, *btnProximo, *btnUltimo;
    QLineEdit *edtCodBarras, *edtReferencia, *edtCodReduzido, *edtQuantidade, *edtValorCusto, *edtSubTotal, *edtNomeComponente;
    QLineEdit* edtQtdFormula;
    QLabel *lblNomeComposto, *lblCustoUnitario, *lblCustoTotal, *lblProducao;
    QSpinBox* edtProducao;
    QCheckBox* chkImprimirComValor;
    vk::ui::DataGrid* grid = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void reject() override;

private:
    void montaJanela();
    void novaLinha();
    void escreveEdicao();   // the current row into the item fields
    bool leEdicao();        // the item fields into the row being edited
    void procuraPor(const QString& coluna, const QString& texto, const QString& campoBusca);
    vk::Decimal rendimento() const;
    Contexto contexto() const;
    void mostraCustos(const vk::produto::CustosFicha& c, const vk::Decimal& rendimento);

    TdtmAplicativo& m_aplicativo;
    Contexto m_ctx; // the modules of the window that opened this one
    int m_composto = 0;
    int m_modo = 1;
    bool m_primeiraAtivacao = true;
    QString m_colunaCusto;
};
