#pragma once
// The coupon tab's report queries: the coupon headers of CUPOM_FISCAL (39 numbered lines: the
// filters on lines 4 to 18, the model's own clause on line 14, the order on line 20) and the
// headers joined with their items and products (43 lines: filters 16 to 32, order 35). Every
// typed value is read before (a value that does not read is refused naming its filter) and
// goes with its line as a bound parameter. A coupon is its number, desk and date together.
#include <reports/common/rules/ConsultaRelatorio.h>

#include <platform/db/Decimal.h>

#include <QDate>
#include <QSet>
#include <QTime>

#include <functional>
#include <optional>
#include <utility>

namespace vk::db {
class Database;
class Transaction;
}

namespace vk::relatorios::vendas {

enum class OrdemCupons { Data, Numero, CodigoCliente, NomeCliente };

// The filters of the tab "Relatórios por cupom fiscal", as read from the window.
struct FiltroCupons {
    bool semCliente = false;                          // "Cupons c/ cliente não informado"
    std::optional<int> cliente;                       // "Cliente"
    std::optional<std::pair<int, int>> numeros;       // "Número do cupom"
    std::optional<int> caixa;                         // "Número do caixa"
    std::optional<QString> forma;                     // "Forma de pagamento", as typed
    std::optional<std::pair<QDate, QDate>> datas;     // "Data de emissão"
    std::optional<int> tipoVenda;                     // "Tipo de venda": item 0 'V', 1 'P', other 'OS'
    std::optional<int> vendedor;                      // "Vendedor"
    std::optional<int> empresa;                       // "Código da empresa"
    std::optional<std::pair<QTime, QTime>> horas;     // "Hora"
    std::optional<bool> faturados;                    // "Cupom faturados": true "só os Faturados"
    std::optional<QString> placa;                     // "Placa de veículo": a prefix
    bool comPlaca = false;                            // "Cupons com placa de veículo informada"
    std::optional<QString> modelo;                    // "Tipos de documento": 'MFD', 'NFC-E', 'MAT'
    bool atoCooperativo = false;                      // "Cupons com ato cooperativo" (items only)
    std::optional<int> categoria;                     // "Categoria de Cliente" (record test)
    bool segundaForma = false;                        // setting chkSegunda_forma_pag
    OrdemCupons ordem = OrdemCupons::Data;
};

// The document kind of the combo box's text: "Cupom Fiscal" 'MFD', "NFC-e" 'NFC-E', "Vendas"
// 'MAT'; another text gives no clause.
std::optional<QString> modeloDoTipoDocumento(const QString& texto);

// The clause of line 14 of the coupon query, per conference.
enum class ClausulaModelo { Nenhuma, ComFrete, ComTrocoAmigo };

// The payment clause of both tabs: the form upper-cased and bound (names from `sufixo`);
// "CARTAO" takes every card form; with the second-payment setting the second form matches when
// it carried an amount.
QString clausulaFormaPagamento(const QString& forma, bool segundaForma, const QString& sufixo, QVariantMap& v);

ConsultaRelatorio consultaCupons(const FiltroCupons& f, ClausulaModelo modelo = ClausulaModelo::Nenhuma);
// The coupons of the totals summed by the database, ordered by date: one row per date and hour
// (`porHora`) or per date and payment forms (the second form apart where it carried an amount),
// and per customer when the category test needs it. The totals read these sums, never every
// coupon: a year of a busy shop is a few thousand rows.
ConsultaRelatorio consultaSomasCupons(const FiltroCupons& f, bool porHora, bool porCliente);
// The coupons with their items; `pendentes` with a value gives the pending model's line 27:
// 'E' (already delivered) when true, 'T' (pending) when false.
ConsultaRelatorio consultaItensCupons(const FiltroCupons& f, std::optional<bool> entregues = std::nullopt);

struct Cupom {
    int numero = 0;
    int caixa = 0;
    QDate data;
    QTime hora;
    int cliente = 0;
    int vendedor = 0;
    QString nome;
    QString forma;
    QString forma2;
    QString placa;
    vk::Decimal produtos;    // VLR_PRO
    vk::Decimal total;       // SUB_TOT
    vk::Decimal acrescimo;   // VLR_ACR
    vk::Decimal desconto;    // VLR_DES
    vk::Decimal frete;       // VLR_FRETE
    vk::Decimal credito;     // VLR_CRE_USADO
    vk::Decimal trocoAmigo;  // VLR_TROCO_AMIGO
    vk::Decimal pagamento2;  // VLR_PAG2
    bool mesmo(const Cupom& o) const { return numero == o.numero && caixa == o.caixa && data == o.data; }
};

// A row of the summed coupons: the columns it is grouped by and the sums of its coupons.
struct CuponsSomados {
    QDate data;
    QTime hora;  // the hour's start; invalid for coupons without an hour or rows not by hour
    int cliente = 0;
    QString forma;
    QString forma2;
    int quantos = 0;
    vk::Decimal produtos;    // VLR_PRO
    vk::Decimal desconto;    // VLR_DES
    vk::Decimal total;       // SUB_TOT
    vk::Decimal pagamento2;  // VLR_PAG2
};

struct ItemCupom {
    int codigo = 0;
    QString barras;
    QString referencia;
    QString nome;
    QString unidade;
    QString complemento;
    QString grade;
    vk::Decimal quantidade;
    vk::Decimal pendente;
    vk::Decimal unitario;
    vk::Decimal subtotal;
    int tabela = 0;
};

// Walks the coupon query once, row by row.
void percorreCupons(vk::db::Database& db, vk::db::Transaction* tr, const ConsultaRelatorio& c, const std::function<void(const Cupom&)>& f);
void percorreSomasCupons(vk::db::Database& db, vk::db::Transaction* tr, const ConsultaRelatorio& c,
                         const std::function<void(const CuponsSomados&)>& f);
// Walks the coupon-with-items query once: each item with its coupon's columns.
void percorreItens(vk::db::Database& db, vk::db::Transaction* tr, const ConsultaRelatorio& c,
                   const std::function<void(const Cupom&, const ItemCupom&)>& f);

// The customer-category test: the codes of the category's customers, read once per run from
// the receivables database. A coupon passes when the test is off, or when its customer (above
// 0) is one of them.
class TesteCategoria {
public:
    TesteCategoria() = default;
    TesteCategoria(vk::db::Database& receber, vk::db::Transaction* tr, int categoria);
    bool passa(int cliente) const { return !m_ligado || (cliente >= 1 && m_clientes.contains(cliente) != m_fora); }
    bool ligado() const { return m_ligado; }

private:
    bool m_ligado = false;
    bool m_fora = false;
    QSet<int> m_clientes;
};

} // namespace vk::relatorios::vendas
