#pragma once
// A supplier's NF-e XML file read into a new purchase note, without windows: the file checked
// (an authorised NF-e of model 55 with its totals, whose access key no stored purchase holds),
// the supplier found by CNPJ or CPF, reactivated or registered with its payee row, each item
// linked to an own product (by barcode, else by the supplier-code map of DE_PARA) with the
// last purchase's taxes of that supplier, the MVA derived where the file leaves it out, the lots
// of items marked for them and the duplicates as instalments. The confirmation checks the items
// and writes the map rows of the links made by hand; the note itself is stored by the entry
// form. Values from the file reach the database only bound.
#include "purchases/rules/CabecalhoCompraRegras.h"
#include "purchases/rules/NotaCompra.h"

#include <core/rules/XmlNfeLeitor.h>
#include <data/Contexto.h>
#include <data/Gravacao.h>

#include <stdexcept>

class TfrmFuncoesAplicativo;

namespace vk::compras {

// A file refused at load: the text the user reads. Nothing was written.
class RecusaXml : public std::runtime_error {
public:
    explicit RecusaXml(const QString& texto) : std::runtime_error(texto.toStdString()), m_texto(texto) {}
    const QString& texto() const { return m_texto; }

private:
    QString m_texto;
};

// One item of the file as the import list keeps it (tblItensNota): the note's item, and the
// supplier's side of the link.
struct ItemXmlCompra {
    ItemCompra item;          // cod_mer 0 while unlinked; cfop the supplier's until corrected
    QString codFor;           // cProd (cod_mer_for_str)
    QString nomeFor;          // xProd without accents
    QString codBar;           // cEAN ("SEM GTIN" empty)
    QString uniFor;           // uCom
    vk::Decimal pRedBc;       // ICMS base reduction (the register's pre-fill)
    bool ativo = true;        // the linked product is active
    bool localizada = false;  // linked
    bool temQueGravar = false; // the link is written to DE_PARA at confirmation
};

struct ImportacaoXml {
    QString caminho;
    XmlNfe xml;
    int codFornecedor = 0;
    QString docFornecedor;      // masked CNPJ or CPF
    int codNatureza = 0;        // the note's nature: the one chosen for all rows, else the first row's
    QString localOperacao;      // "E", "F", "I" by the first item's CFOP
    CabecalhoCompra cab;        // number, series, key, dates, totals, carrier, invoice value
    QList<ItemXmlCompra> itens;
    QList<LoteCompra> lotes;
    QList<ParcelaCompra> parcelas;
    QString avisoNumeroGravado; // the supplier already has a note of that number and series
};

inline const QString kMsgDestinatarioOutro =
    QString::fromUtf8("O CNPJ do destinatário da nota e diferente do CNPJ da empresa. Deseja continuar ?");
inline const QString kMsgNumeroSerieGravado = QString::fromUtf8("Número e série da nota fiscal já foi gravada para este fornecedor.");
inline const QString kMsgNaoVinculado = QString::fromUtf8(" não vinculado a seu fornecedor.");
inline const QString kMsgCfopInvalido = QString::fromUtf8(" com CFOP inválido: ");

// The file read and checked (RecusaXml otherwise; nothing written).
XmlNfe leXmlCompra(const Contexto& ctx, const QString& caminho);
// Whether the recipient (CNPJ or CPF, digits) is the current company's CNPJ.
bool destinatarioEhEmpresa(const Contexto& ctx, const XmlNfe& xml);
// AjustaItens: supplier (found, reactivated or registered in an operation of its own),
// header, items with their links, lots and instalments. A failed supplier store throws RecusaXml.
ImportacaoXml ajustaItens(const Contexto& ctx, const QString& caminho, const XmlNfe& xml);

// The emitter's document masked: a CPF below 12 digits, else a CNPJ.
QString mascaraDocumento(const QString& documento);
// The MVA of an item without pMVAST whose CST carries ST (10, 30, 70, 201, 202, 203).
void derivaMva(ItemCompra& item);

// Links the row to a product (a click of "Localizar" or a registered product): the map row of
// the supplier's code is written at once in an operation of its own and stays even when the
// import is not confirmed. False with the reason when the product does not exist or the store
// failed; the row then stays as it was.
vk::Gravacao vinculaProduto(const Contexto& ctx, ImportacaoXml& imp, int linha, int codMer);

// A click on the "Grade" cell of a linked row: the size and colour of its product through the
// product look-up, which lets the user pick when the product has several grid items. A product
// without a grid leaves the row without one. False (the row as it was) when the row is not
// linked or its product is not found.
bool escolheGradeDoItem(TfrmFuncoesAplicativo& funcoes, ImportacaoXml& imp, int linha);

// "Cadastrar": the own product with the supplier's name and barcode (0: none).
int produtoDeMesmoNome(RecordApi& api, const ItemXmlCompra& item);
inline const QString kMsgJaVinculado = QString::fromUtf8("Produto já vinculado.");

// The confirmation checks (btnConfirmaClick): the rejected lines, one per failed test; the
// Simples credit line is returned in `avisos` and does not fail. Inactive products are asked
// about by the caller before.
struct OpcoesConfirmacao {
    bool creditaPisCofins = false;
    bool gradeObrigatoria = false; // chkGradePro
    bool checaSimples = false;     // s_p_c_chkSpedFiscal
};
QStringList rejeitados(const Contexto& ctx, ImportacaoXml& imp, const OpcoesConfirmacao& o, QStringList* avisos = nullptr);
// The map rows of the rows linked without one (tem_que_gravar), in one operation.
vk::Gravacao gravaVinculos(const Contexto& ctx, const ImportacaoXml& imp);

// ---- corrections of the items (the adjustment dialog's results applied) ----
// The natures the CFOP adjustment offers: active, by the first item's CFOP ("E" 1xxx, "F" 2xxx,
// "I" 3xxx, not named "999..."); every active nature for another place. By name.
QList<NaturezaCompra> naturezasDoAjuste(RecordApi& api, const QString& localOperacao);
// The nature chosen for a row; with `todos` for every row whose CFOP was the row's, and the note's.
void ajustaCfop(ImportacaoXml& imp, int linha, int codNat, const QString& cfop, bool todos);
// The PIS/COFINS situation and rates of a row (values recomputed on the item value); with
// `todos` for every row that had the row's former situation.
void ajustaPisCofins(ImportacaoXml& imp, int linha, const QString& tipoPc, const vk::Decimal& aliqPis, const vk::Decimal& aliqCofins, bool todos);
// The ICMS rate (or the DIFAL's final rate) of a row; with `todos` for every row of its CST.
void ajustaAliquota(ImportacaoXml& imp, int linha, const vk::Decimal& taxa, bool difal, bool todos);
// A new ICMS CST for a row, or every row: a CST without own ICMS clears it, one without ST clears
// the ST, and the note's four ICMS totals drop by what was cleared.
void ajustaCst(ImportacaoXml& imp, int linha, const QString& cst, bool todos);
// The exempt CST proposed for an item's CST: its origin and "40" (regime normal) or "103".
QString cstIsento(const QString& cstItem, const QString& regimeTributario);
// A quantity typed in the grid: a value that no longer matches the item value recomputes the unit
// value (multiplier 1); a quantity of 0 or less is refused (false, the row unchanged).
bool ajustaQuantidade(ItemCompra& item, const vk::Decimal& quantidade);

// The note the entry form begins from the import (header, items, lots, instalments).
NotaCompra notaDaImportacao(const ImportacaoXml& imp);

} // namespace vk::compras
