#pragma once
// The invoice tab's report queries over NOTA_FISCAL: the invoices joined with their body row
// (OBSCORPONOTA, so an invoice without one is not listed), the same with their items and
// products, and the salespeople's invoices of the commission. Each filter writes its clause into
// its own numbered line with the values it binds; a filter that is off leaves its line empty.
// Beside them the reads a run makes once for all listed invoices: the instalments of their
// receivable titles, the customers' cities, the item complements, the natures and the CFOP sums.
#include <reports/common/rules/ConsultaRelatorio.h>
#include <reports/sales/rules/TotaisCupom.h>

#include <platform/db/Decimal.h>

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace vk::db {
class Database;
class Transaction;
}

namespace vk::relatorios::notas {

enum class OrdemNotas { Numero, Cliente, Emissao };

// The "Tipo de operação" items, in the list's order.
enum class TipoOperacao { Vista, Prazo, TodasVendas, Outras, Deposito, Cheque, ChequePre, Credito, Debito };

// The invoice tab's filters as read from the window (nothing: the filter is off or adds no
// clause).
struct FiltroNotas {
    std::optional<int> cliente;                    // "Cliente"
    std::optional<int> vendedor;                   // "Vendedor"
    std::optional<std::pair<int, int>> numeros;    // "Número da nota"
    std::optional<std::pair<QDate, QDate>> datas;  // "Data de emissão"
    std::optional<int> natureza;                   // "Natureza" (the item's CFOP nature in the items conference)
    std::optional<bool> entrada;                   // "Tipo de Nota": true 'E', false 'S'
    std::optional<int> empresa;                    // "Código da empresa"
    std::optional<TipoOperacao> operacao;          // "Tipo de operação"
    std::optional<int> transportador;              // "Transportador"
    bool atoCooperativo = false;                   // "Notas com ato cooperativo " (items only)
    std::optional<int> qualNota;                   // "Qual Nota": 0 NFE, 1 NFSE, other: 2 or 0
    std::optional<bool> comBaixa;                  // "Estoque": true 'T', false 'F'
    std::optional<QString> cidade;                 // "Cidade do cliente": a prefix, tested per invoice
    OrdemNotas ordem = OrdemNotas::Numero;
};

// The clause of a "Tipo de operação" item.
QString clausulaOperacao(TipoOperacao t);

// The conference and the CFOP conference (one row per invoice).
ConsultaRelatorio consultaNotas(const FiltroNotas& f);
// The items conference (one row per item, the natures compared on the item's CFOP nature).
ConsultaRelatorio consultaItensNotas(const FiltroNotas& f);
// The commission: the invoices of salespeople above 0 in salesperson order (no ordering choice,
// no city, no co-operative act).
ConsultaRelatorio consultaComissao(const FiltroNotas& f);

struct Nota {
    int venda = 0;       // NRO_VEN
    int numero = 0;      // NRO_NOTA
    QDate emissao;
    int cliente = 0;
    int vendedor = 0;
    int natureza = 0;
    QString nome;        // NOM_CLI of the body row
    vk::Decimal produtos, total, baseIcms, icms, baseSt, icmsSt;
    vk::Decimal percComissao, comissao;
    QString pedido;      // HIST7 of the body row (commission)
};

struct ItemNota {
    int codigo = 0;
    QString barras, nome, unidade, ncm, cfop, cst, linhaLivre;
    int integrador = 0, controle = 0, naturezaCfop = 0;
    vk::Decimal quantidade, unitario, subtotal, baseIcms, icms, baseSt, icmsSt, mva, aliqSt;
};

void percorreNotas(vk::db::Database& db, vk::db::Transaction* tr, const ConsultaRelatorio& c, const std::function<void(const Nota&)>& f);
void percorreItensNotas(vk::db::Database& db, vk::db::Transaction* tr, const ConsultaRelatorio& c,
                        const std::function<void(const Nota&, const ItemNota&)>& f);
void percorreComissao(vk::db::Database& db, vk::db::Transaction* tr, const ConsultaRelatorio& c, const std::function<void(const Nota&)>& f);

// An instalment of an invoice's receivable title.
struct Parcela {
    int numero = 0;
    QDate vencimento;
    vk::Decimal valor;   // VLR_PAR open, VLR_PAG received
};
// The instalments of the invoices' titles (TIPO_OP "NF", NUMERO_CX 0), received and open, read in
// one read each over the range of the invoices' sale numbers, kept by sale number and customer.
class Parcelas {
public:
    Parcelas() = default;
    Parcelas(vk::db::Database& receber, vk::db::Transaction* tr, const QList<int>& vendas, bool recebidas);
    QList<Parcela> recebidas(int venda, int cliente) const { return m_recebidas.value({venda, cliente}); }
    QList<Parcela> abertas(int venda, int cliente) const { return m_abertas.value({venda, cliente}); }

private:
    QHash<QPair<int, int>, QList<Parcela>> m_recebidas, m_abertas;
};

// The customers of the receivables database: their cities (read once for the codes in use) and
// the city filter's set (the customers whose city starts with the prefix, read once).
class Clientes {
public:
    Clientes() = default;
    Clientes(vk::db::Database& receber, vk::db::Transaction* tr, const QList<int>& codigos, bool cidades, bool nomes,
             const std::optional<QString>& prefixoCidade, bool enderecos = false);
    bool passa(int cliente) const { return !m_filtro || m_naCidade.contains(cliente); }
    QString cidade(int cliente) const { return m_cidades.value(cliente); }
    QString nome(int cliente) const { return m_nomes.value(cliente); }
    bool cadastrado(int cliente) const { return m_nomes.contains(cliente); }
    // ENDERECO and UF (read with `enderecos`).
    std::pair<QString, QString> endereco(int cliente) const { return m_enderecos.value(cliente); }

private:
    bool m_filtro = false;
    QSet<int> m_naCidade;
    QHash<int, QString> m_cidades, m_nomes;
    QHash<int, std::pair<QString, QString>> m_enderecos;
};

// An item's complement (INFO_ADC_ITEM): ADC_ITEM1 .. ADC_ITEM10.
struct Complemento {
    QStringList campos;
};
// The complements of the items of the listed invoices, one read over their sale numbers; the key
// is sale number, integrator, control and product.
class Complementos {
public:
    Complementos() = default;
    Complementos(vk::db::Database& db, vk::db::Transaction* tr, const QList<int>& vendas);
    const Complemento* de(int venda, int integrador, int controle, int produto) const;

private:
    QHash<QString, Complemento> m_linhas;
};

struct Natureza {
    QString nome, cfop, tipoPc;
};
// The natures register, read once.
QHash<int, Natureza> naturezas(vk::db::Database& db, vk::db::Transaction* tr);
// The part of TIPO_PC between the first and the second "^".
QString segundoCampo(const QString& tipoPc);

// The items' totals per CFOP of each listed invoice, in one grouped read: for each sale number its
// (CFOP, total) pairs in CFOP order.
QHash<int, QList<std::pair<QString, vk::Decimal>>> somasCfop(vk::db::Database& db, vk::db::Transaction* tr, const QList<int>& vendas);

// A PIS or COFINS value: the amount times the rate over 100, rounded to 2 decimals.
vk::Decimal valorTributo(const vk::Decimal& base, const vk::Decimal& aliquota);
// A rate setting ("0.65", a point as the decimal separator): empty is 0, another text nothing.
std::optional<vk::Decimal> aliquotaConfigurada(const QString& texto);

// The NF-e conference of the cancelled and voided documents: models 55 and 0 and the deleted
// invoice's body rows (COD_TRA 55).
vk::relatorios::vendas::ConferenciaCanceladas canceladasNfe();

// ---- the product tab ----

enum class OrdemProdutos { Nome, Barras, Reduzido };

// The product tab's filters: the invoice filters it shares (the nature on the item's CFOP
// nature, no city) and the product's own. Prefixes are matched with STARTING WITH.
struct FiltroProdutos {
    FiltroNotas notas;
    std::optional<QList<int>> departamentos;         // "Departamento" (the multi-selection)
    std::optional<QString> nome, barras, localizacao, referencia;
    std::optional<std::pair<int, int>> codigos;      // "Código reduzido"
    std::optional<int> fornecedor;                   // "Fornecedor"
    std::optional<QString> tributacao;               // "Tributação" (ICM_PROG)
    std::optional<QString> setor;                    // "Setor": tested per row, no clause
    OrdemProdutos ordem = OrdemProdutos::Nome;
};

// The item query of the product tab: one row per invoice item with its product and body row.
ConsultaRelatorio consultaItensProduto(const FiltroProdutos& f);

struct ItemProduto {
    int venda = 0, numero = 0, cliente = 0, integrador = 0, controle = 0;
    QDate emissao;
    QString nomeCliente;
    int codigo = 0, departamento = 0, fornecedor = 0, ncm = 0;
    QString barras, nome, unidade, linhaLivre;
    vk::Decimal quantidade, unitario, subtotal;
    vk::Decimal custoMedio, custoOriginal, compraCadastro;   // the product's VLR_CUS, CUSTO_OPE, VLR_COM
};
std::vector<ItemProduto> leItensProduto(vk::db::Database& db, vk::db::Transaction* tr, const ConsultaRelatorio& c);

// The batch query of the product tab: one row per batch record of a sold item (the sale's
// LOTES_COMPRA rows by sale number, integrator and item number), the same filters and ordering.
ConsultaRelatorio consultaLotesProduto(const FiltroProdutos& f);

struct LoteVendido {
    int venda = 0, numero = 0, cliente = 0;
    QDate emissao, pedido, saida;
    QString pagamento, responsavel;                 // NROTITULO, NOME_RESP
    int codigo = 0, departamento = 0;
    QString nome, barras, referencia, generico, apresentacao;   // NOM_MER, COD_BAR, REF_MER, APE_CUP, APLICACAO
    QString transportador, documentoTransportador;  // NOM_TRA, CNPJ_CPF_TRA of the body row
    QString lote;
    vk::Decimal quantidade;                         // QTD_LOTE
};
std::vector<LoteVendido> leLotesProduto(vk::db::Database& db, vk::db::Transaction* tr, const ConsultaRelatorio& c);

// The sector test of the rows: with a sector chosen a row passes when its product's department
// is of that sector, under every ordering. The sector's departments are read once.
class TesteSetor {
public:
    TesteSetor() = default;
    TesteSetor(vk::db::Database& db, vk::db::Transaction* tr, const std::optional<QString>& setor);
    bool passa(int departamento) const { return !m_ativo || m_departamentos.contains(departamento); }

private:
    bool m_ativo = false;
    QSet<int> m_departamentos;
};

} // namespace vk::relatorios::notas
