#pragma once
// A supplier's NF-e XML file read into a new purchase note, without windows: the file checked
// (an authorised NF-e of model 55 with its totals, whose access key no stored purchase holds),
// the supplier found by CNPJ or CPF, reactivated or registered with its payee row, each item
// linked to an own product (by barcode, else by the supplier-code map of DE_PARA) with the
// last purchase's taxes of that supplier, the MVA derived where the file leaves it out, the lots
// of items marked for them and the duplicates as instalments. The confirmation checks the items
// and writes the map rows of the links made by hand; the note itself is stored by the entry
// form. Values from the file reach the database only bound.
#include "purchases/rules/NotaCompra.h"

#include <core/rules/XmlNfeLeitor.h>
#include <data/Contexto.h>
#include <data/Gravacao.h>

#include <stdexcept>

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
    bool ativo = true;        // the linked product is active
    bool localizada = false;  // linked
    bool temQueGravar = false; // the link is written to DE_PARA at confirmation
};

struct ImportacaoXml {
    QString caminho;
    XmlNfe xml;
    int codFornecedor = 0;
    QString docFornecedor;      // masked CNPJ or CPF
    int codNatureza = 0;        // the note's nature; 0 until a row's is taken
    QString localOperacao;      // "E", "F", "I" by the first item's CFOP
    CabecalhoCompra cab;        // number, series, key, dates, totals, carrier, invoice value
    QList<ItemXmlCompra> itens;
    QList<LoteCompra> lotes;
    QList<ParcelaCompra> parcelas;
    QString avisoNumeroGravado; // the supplier already has a note of that number and series
};

inline const QString kMsgDestinatarioOutro =
    QString::fromUtf8("O CNPJ do destinatário da nota e diferente do CNPJ da empresa. Deseja continuar ?");
inline const QString kMsgNumeroSerieGravado = QString::fromUtf8("Numero e série da nota fiscal já foi gravada para este fornecedor.");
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

// The note the entry form begins from the import (header, items, lots, instalments).
NotaCompra notaDaImportacao(const ImportacaoXml& imp);

} // namespace vk::compras
