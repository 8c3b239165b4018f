#pragma once
// The one writer of a sales invoice, for every path that makes one (the entry, the import and
// export invoice, the service invoice, the reversal, the toolbox's sales XML import): its header
// in NOTA_FISCAL, its items in ITENS_NOTA, and with `escreveNota` the whole invoice, its stock
// moves, titles, cheques and postings too. Each path names the columns it writes with their
// values, and states as data what differs from the others (what moves stock and which way, the
// log text, which titles, which desk and cash-book postings); the writer changes no value. It
// writes inside the caller's operation, which must be open, and never commits.
//
//     escreveCabecalho(op, {{"NRO_VEN", nv}, {"INTEGRADOR", ig}, {"VLR_TOTAL", total.toString()}});
//     for (...) escreveItem(op, LinhaNota{{"NRO_VEN", nv}, {"COD_MER", produto}, ...});
#include <platform/db/Decimal.h>
#include <pos/sale/ChequesDocumento.h>
#include <pos/sale/GravacaoVenda.h>

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <initializer_list>

class Operacao;
class TfrmFuncoesAplicativo;

namespace vk::notas {

// How a record's values reach their columns.
enum class Valores {
    // As a form holds them, texts: a comma becomes a point, a quote a blank, and an empty value
    // leaves the column to its default (the record API's INSERTFILE).
    Digitados,
    // Bound as given: a copy of stored rows or a file's texts (a null stays null, an empty
    // text stays empty, commas and quotes stay).
    Exatos,
};

// One row by its columns, each named once, in the order given.
class LinhaNota {
public:
    explicit LinhaNota(Valores valores = Valores::Digitados) : m_valores(valores) {}
    LinhaNota(std::initializer_list<QPair<QString, QVariant>> colunas, Valores valores = Valores::Digitados)
        : m_valores(valores), m_colunas(colunas)
    {
    }

    LinhaNota& com(const QString& coluna, const QVariant& valor)
    {
        m_colunas.append({coluna, valor});
        return *this;
    }
    Valores valores() const { return m_valores; }
    const QList<QPair<QString, QVariant>>& colunas() const { return m_colunas; }

private:
    Valores m_valores;
    QList<QPair<QString, QVariant>> m_colunas;
};

// Writes the header (NOTA_FISCAL) or one item (ITENS_NOTA) through the operation's main
// module. A value its column cannot take is refused naming the field (vk::db::ValueRefused);
// an operation already decided refuses the write (vk::db::DbError).
void escreveCabecalho(Operacao& op, const LinhaNota& cabecalho);
void escreveItem(Operacao& op, const LinhaNota& item);

// A title of the invoice in the receivables database, of kind "NF": open (CONTASARECEBER) or
// received at once on the emission day (CONTASRECEBIDAS, paid its whole value).
struct TituloNota {
    bool recebido = false;
    int cliente = 0;
    int vendedor = 0;
    int parcela = 1;
    int totalParcelas = 1;
    QString numero{};              // NRO_TIT
    QString observacao{};          // the title's text
    QString nomeCliente{};
    QString observacaoPagamento{}; // received: the payment's text
    QDate emissao{};
    QDate vencimento{};            // open: its due date (received: the emission day)
    vk::Decimal valor{};           // the instalment
    vk::Decimal valorTitulo{};     // the invoice's total
    vk::Decimal jurosDia{};
    vk::Decimal comissao{};
    QString numeroOperacao{};      // the invoice's number
    QString empresa{};
    QString planoConta{};
};

// The post-dated cheques the invoice was paid with, stored as the cheques of kind "NF".
struct ChequesNota {
    QList<vk::frente::ChequeDigitado> cheques;
    int numero = 0;
    int cliente = 0;
    int vendedor = 0;
    QString nomeCliente;
    QString historico;
    QDate emissao;
};

// An entry on the open cash desk, of its kind (3 cash sale, 4 credit sale, 7 receipt...).
struct LancamentoCaixaNota {
    int tipo = 0;
    vk::Decimal valor;
    QString historico;
    QString forma;
};

// A movement of the general cash book on its chart account.
struct LancamentoLivroNota {
    QString conta;
    QString historico;
    vk::Decimal valor;
    QDate data;
    int contaDinheiro = 0;
};

// The whole invoice, written in this order: header, referenced documents (NOTAFISCAL_REF),
// items, stock moves, titles, cheques, desk entries, cash-book movements. What a path writes
// besides (observations, item complements, batches, serial numbers, links) it writes itself in
// the same operation.
struct NotaInteira {
    LinhaNota cabecalho;
    QList<LinhaNota> referencias;
    QList<LinhaNota> itens;
    QList<vk::frente::MovimentoItem> estoque;
    QList<TituloNota> titulos;
    ChequesNota cheques;
    QList<LancamentoCaixaNota> caixa;
    QList<LancamentoLivroNota> livro;
};

// Writes the whole invoice through the operation: its rows on the main database, its titles
// and cheques on the receivables database, its cash-book movements on the cash book's, the
// stock and the desk through the business library. What the authority would refuse is refused
// first, with nothing written (vk::db::ValueRefused naming the field): a complementary or
// return invoice without a referenced document, an item CFOP of another destination than the
// nature's, an operation abroad (CFOP 3 or 7) with a customer in Brazil.
void escreveNota(Operacao& op, TfrmFuncoesAplicativo& funcoes, const NotaInteira& nota);
// Those refusals alone, for a path that checks before it begins writing.
void confereNaAutoridade(Operacao& op, const NotaInteira& nota);

} // namespace vk::notas
