#pragma once
// What the purchase entry form checks and offers on its header, without windows: the supplier
// as the note needs it, the natures of entry by the supplier's state, and the header checks
// (duplicate number and series, nature, dates, the access key) gathered for "Campos rejeitados:".
#include "NotaCompra.h"

#include <functional>

class RecordApi;

namespace vk::compras {

struct FornecedorCompra {
    int codigo = 0;
    QString nome, cnpj, cpf, ie, tipo, uf, codCtb;
    bool pessoa() const { return tipo.trimmed().toUpper() == QLatin1String("F"); }
};
// The supplier's row (codigo 0 when there is none).
FornecedorCompra fornecedorCompra(RecordApi& api, int codigo);
// The state (UF) of a company of the management database; empty when unknown.
QString ufDaEmpresa(RecordApi& gerencia, int codigo);

struct NaturezaCompra {
    int codNat = 0;
    QString nome, cfop;
    bool atualizaCompra = true; // ATUALIZAR_COMPRA "F" forbids cost and price updates
};
// Active natures of entry whose name does not begin with "999", by name: CFOP 2 or 3 for a
// supplier of another state, 1 or 3 for one of the company's.
QList<NaturezaCompra> naturezasDeCompra(RecordApi& api, const QString& ufFornecedor, const QString& ufEmpresa);
// The same of every state (the item dialog's list), or of one CFOP's first digit.
QList<NaturezaCompra> naturezasDeEntrada(RecordApi& api, const QString& primeiroDigito = {});

// The access-key check (vk::nfe::Verifica_Chave_NFE): key, number, issue date "DD/MM/AAAA",
// CNPJ or empty, separator; "OK" or the messages.
using VerificaChave = std::function<QString(const QString&, const QString&, const QString&, const QString&, const QString&)>;

inline const QString kMsgNotaDuplicada = QString::fromUtf8("Número e série da nota fiscal já foi gravada para este fornecedor");
inline const QString kMsgSemNatureza = QString::fromUtf8("Natureza de operação não informada");
inline const QString kMsgSemEmissao = QString::fromUtf8("Data de emissão não informada");
inline const QString kMsgSemEntrada = QString::fromUtf8("Data de entrada não informada");
inline const QString kMsgEntradaAntes = QString::fromUtf8("Data de entrada não pode ser menor que data de emissão");
inline const QString kSerieRegimeEspecial = QStringLiteral("890");

// The header checks (TestaSerie_dados_inicias): every rejection, in order (empty: the header
// passes). Outside alteration a stored note of the supplier with that number and series is
// refused; the key is checked when typed or the note is electronic, against the number and the
// issue date, and against the supplier's CNPJ unless the supplier is a person or the situation
// is 8. The series "890" sets the situation 8 (after the key check, as the form has it).
QStringList TestaSerie_dados_inicias(RecordApi& api, CabecalhoCompra& cab, bool emAlteracao,
                                     const FornecedorCompra& fornecedor, const VerificaChave& verificaChave);

// Leaving the key field: a key longer than 40 characters marks the note electronic.
void marcaNotaEletronica(CabecalhoCompra& cab);

} // namespace vk::compras
