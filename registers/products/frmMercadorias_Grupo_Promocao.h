#pragma once
// "Cadastro de grupo de promoção": the group promotions in the register window's list, each
// edited in plain fields with its products in a list kept in memory, and stored whole with its
// products' promotion marks (vk::promocao).
#include "registers/products/rules/PromocaoGrupo.h"
#include "registers/common/frmCadastroPadrao.h"

#include <platform/db/MemTable.h>

class QCheckBox;
class QLineEdit;

class TfrmMercadorias_Grupo_Promocao : public TfrmCadastroPadrao {
    Q_OBJECT
public:
    explicit TfrmMercadorias_Grupo_Promocao(const Contexto& ctx, TdtmAplicativo& aplicativo, QWidget* parent = nullptr);

    void btnIncluirClick() override;
    void btnEditarClick() override;
    void btnCancelarClick() override;
    bool btnSalvarClick() override;
    void btnEliminarClick() override;
    // The list's tool bar: Incluir runs the product search and adds the product chosen.
    void btnIncluirProdutoClick();
    void btnEliminarProdutoClick();
    // Adds a product to the list after the search chose it; false when refused (told).
    bool adicionaProduto(int codigo);
    // The promotion as the fields and the list hold it.
    vk::promocao::Promocao promocao() const;

    QLineEdit *edtCodigo, *edtNome, *edtValor, *edtQuantidade;
    QCheckBox* chkAtiva;
    QFrame* tolBarProdutos;
    QToolButton *btnIncluirProduto, *btnEliminarProduto;
    vk::ui::DataGrid* gridProdutos;
    vk::db::MemTable tblprodutos;

protected:
    void montaRegistro() override;
    void depoisDeAtivar() override;

private:
    void mostraPromocao(const vk::promocao::Promocao& p);
    TdtmAplicativo& m_aplicativo;
};
