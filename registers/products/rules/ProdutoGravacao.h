#pragma once
// What saving and deleting a product decides, without windows: the rejected fields of a save,
// the links that forbid a delete and the delete itself, the duplicate look-ups, the price and
// stock logs of a save, and the storing of per-company stock and serial numbers kept beside
// the product. Nothing here commits: the register commits once per save or delete.
#include <platform/db/Decimal.h>

#include <QString>
#include <QStringList>
#include <QVariant>

class TdtmAplicativo;
class TfrmFuncoesAplicativo;
struct Contexto;
namespace vk::db {
class MemTable;
} // namespace vk::db

namespace vk::produto {

// The fields of the row being saved that the required-field rule reads.
struct ProdutoSalvo {
    int codigo = 0;
    QString nome;
    QString apelido;
    int departamento = 0;
    QString icmProg;
    QString unidade;
    int tributoIcm = 0;
    int produtoCasado = 0;
    bool inclusao = false;
    QString barras; // COD_BAR: a GTIN-length code must carry its GS1 check digit
};

// New products are registered only at the master store when products are synchronised
// through the internet (settings EstWeb_Habilitado, recWeb_Habil_Saldo, estWeb_loja_master,
// recWeb_nro_loja).
bool inclusaoSoNaLojaMestre(const Contexto& ctx);
inline const char* const kMsgSincronismoWeb =
    "Está configurado o sincronismo de cadastro de produtos pela internet,\r\nnão permitindo a inclusão de produtos por esta unidade.";

// The rejected-field lines of a save, in the order they are shown.
QStringList rejeitadosAoSalvar(const ProdutoSalvo& p);

// The messages of the linked tables that forbid deleting the product (empty: it may go).
QStringList vinculosQueImpedem(TdtmAplicativo& api, int codigo);
// Deletes the product row chosen (`linha`, its RDB$DB_KEY, while it still holds `codigo`) after
// logging "Produto Eliminado"; then its queued stock commands and (per-company stock on) its
// company stock rows, unless another row still holds the code (rows an older installation left
// with one code share those). Its price and stock history stays. False, with nothing written,
// when the row is no longer there.
bool eliminaProduto(TfrmFuncoesAplicativo& funcoes, TdtmAplicativo& api, int codigo, const QVariant& linha, bool estoquePorEmpresa);

// The code of another product (not `codigo`) whose column COD_BAR, NOM_MER or REF_MER holds
// exactly `valor`; 0 when none.
int outroProdutoCom(TdtmAplicativo& api, const QString& coluna, const QString& valor, int codigo);

// Stock and prices as the product was opened, and as it is saved.
struct Valores {
    vk::Decimal estoque;
    vk::Decimal venda1; // four decimals in four-decimal mode
    vk::Decimal venda2;
    vk::Decimal venda3;
};
// Writes the price-log rows of changed prices and the stock-log row of a changed stock;
// true when the first price changed (DATA_CAD becomes today).
bool gravaLogsDeSalvar(TfrmFuncoesAplicativo& funcoes, int codigo, const Valores& antes, const Valores& agora, int casasVenda, bool quatroCasas);

// Per-company stock rows (fields Cod_emp, qtd_est): update or insert ESTOQUE_EMPRESA.
void gravaEstoqueEmpresa(TdtmAplicativo& api, int codigo, vk::db::MemTable& tblEstoqueEmpresa);
// Serial numbers (fields Control, nroSerial, vl_com, vl_ven, dt_com, dt_ven, ativo): kept rows
// updated, new ones inserted under the next controls, the ones removed deleted.
void gravaSerial(TdtmAplicativo& api, int codigo, vk::db::MemTable& tblSerial);

// The label queue of one product (EtiquetaMrg and EtiquetaRead emptied first; FilaEmUso when
// another workstation holds the queue): one row per size/colour variant when variants are on
// and the product has them, else one row. The quantity is the stock ("x Estoque") or 1.
// Answers the rows queued. No commit.
struct EtiquetaProduto {
    int codigo = 0;
    QString barras;
    QString nome;
    vk::Decimal estoque;
    vk::Decimal venda; // the four-decimal price in four-decimal mode
};
int filaEtiquetas(TdtmAplicativo& api, const EtiquetaProduto& p, bool porEstoque, bool grade);

} // namespace vk::produto
