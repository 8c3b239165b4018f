/*
 * Finds the rows that tie a seller to other records, sums the seller's flex balance and carries
 * commission lists between COMISSAOPRO and an in-memory table. A list is loaded by
 * carregaListaComissao, which rebuilds the table through criaListaComissao, then extended by
 * incluiProdutos or incluiClientes, which ask jaListado to avoid repeats, and stored by
 * gravaListaComissao. Products and customers share one table layout and differ by which code is
 * above zero, so a list must be saved with the `tipo` it was loaded with.
 */
#include "VendedoresRegras.h"

#include <data/RecordApi.h>
#include <platform/db/MemTable.h>
#include <platform/db/Query.h>

namespace vk::vendedores {

// Adds one message for each table holding at least one row of the seller, in the order of
// kVinculos with the payables last. An empty result means that none of these tables names the
// seller.
QStringList vinculosDoVendedor(RecordApi& aplicativo, RecordApi& receber, int vendedor)
{
    struct Vinculo {
        // True looks in the main database, false in the receivables one.
        bool principal;
        const char* tabela;
        // Holds accented UTF-8 text, which is why it is read with fromUtf8, while the plain ASCII
        // table names can go through QLatin1String.
        const char* mensagem;
    };
    static const Vinculo kVinculos[] = {
        {true, "COMISSAOPRO", "vendedor vinculado a Comissão de produto"},
        {true, "CTE", "vendedor vinculado a CTE"},
        {true, "CUPOM_FISCAL", "vendedor vinculado a Cupom Fiscal"},
        {true, "NOTA_FISCAL", "vendedor vinculado a Nota Fiscal"},
        {true, "PACOTEVENDA", "vendedor vinculado a Pedidos/Condicional"},
        {true, "PEDIDO_TROCA", "vendedor vinculado a pedidos de troca"},
        {true, "TROCAMERCADORIAS", "vendedor vinculado a Troca de mercadorias"},
        {false, "CHEQUES", "vendedor vinculado a Cheques"},
        {false, "CONTASARECEBER", "vendedor vinculado a Contas a receber"},
        {false, "CONTASRECEBIDAS", "vendedor vinculado a Contas a recebidas"},
    };
    // One row is enough to prove a link, so only the first is fetched. The table and column become
    // part of the SQL text and must stay literals of this function; only the code is bound.
    auto existe = [](RecordApi& api, const QString& tabela, const QString& coluna, int codigo) {
        return !api.primeiraLinha(tabela, coluna + QStringLiteral(" = :c"), {{QStringLiteral("c"), codigo}}, coluna).isEmpty();
    };
    QStringList mensagens;
    for (const Vinculo& v : kVinculos)
        if (existe(v.principal ? aplicativo : receber, QLatin1String(v.tabela), QStringLiteral("COD_VEN"), vendedor))
            mensagens << QString::fromUtf8(v.mensagem);
    // The seller's payee and what payables name it.
    const QVariantMap favorecido = aplicativo.primeiraLinha(QStringLiteral("CAD_CONTAS_PAGAR"), QStringLiteral("COD_CAD_V = :c"),
                                                            {{QStringLiteral("c"), vendedor}}, QStringLiteral("COD_CAD"));
    // Payables store the payee's code, not the seller's. If seller 7 has a payee row with COD_CAD
    // 120, the two tests look for COD_FOR = 120. A seller without a payee row skips both.
    if (!favorecido.isEmpty()) {
        const int cad = favorecido.value(QStringLiteral("COD_CAD")).toInt();
        if (existe(aplicativo, QStringLiteral("CONTASAPAGAR"), QStringLiteral("COD_FOR"), cad))
            mensagens << QStringLiteral("vendedor vinculado a contas a pagar");
        if (existe(aplicativo, QStringLiteral("CONTASPAGAS"), QStringLiteral("COD_FOR"), cad))
            mensagens << QStringLiteral("vendedor vinculado a contas pagas");
    }
    return mensagens;
}

// Adds two independent sums in one statement; joining the tables instead would repeat rows and
// inflate both totals. Selecting from rdb$database, Firebird's one-row table, gives exactly one
// result row. Movements of -30.00 and items of 12.50 give -17.50.
vk::Decimal saldoFlex(RecordApi& aplicativo, int vendedor)
{
    vk::db::Query q(aplicativo.mainDb, &aplicativo.mainTx);
    // Each sum needs its own coalesce: a seller with no rows on one side would otherwise add null,
    // and the whole balance would be null.
    q.setSql(QStringLiteral("select (select coalesce(sum(vlr_saldo_flex), 0) from MOV_SALDO_FLEX where cod_ven = :v) + "
                            "(select coalesce(sum(vlr_sal_flex), 0) from ITENSPACOTE where cod_ven = :v) from rdb$database"));
    q.setParam(QStringLiteral("v"), vendedor);
    q.Open();
    const vk::Decimal saldo = vk::decimalOf(q.value(0)).value_or(vk::Decimal());
    q.Close();
    return saldo;
}

// The order of the fields is a contract: the loader and both include functions append values by
// position, so a field moved or inserted here must be moved in all three. Rows already in the
// table are lost.
void criaListaComissao(vk::db::MemTable& lista)
{
    using vk::db::FieldType;
    // Dropping the old definition first lets the same table be passed again for another seller or
    // kind.
    lista.Close();
    lista.clearFields();
    lista.addField(QStringLiteral("cod_red"), FieldType::Integer);
    lista.addField(QStringLiteral("nom_mer"), FieldType::String, 50);
    lista.addField(QStringLiteral("comissao"), FieldType::Numeric, 15, 2);
    lista.addField(QStringLiteral("cod_ven"), FieldType::Integer);
    lista.addField(QStringLiteral("cod_bar"), FieldType::String, 20);
    lista.addField(QStringLiteral("cod_cli"), FieldType::Integer);
    lista.CreateDataSet();
}

void carregaListaComissao(RecordApi& aplicativo, const QString& tipo, int vendedor, vk::db::MemTable& lista)
{
    criaListaComissao(lista);
    vk::db::Query q(aplicativo.mainDb, &aplicativo.mainTx);
    // The kind is compared without regard to case, and any text other than "PRO" is taken as the
    // customer list.
    const bool produtos = tipo.toUpper() == QLatin1String("PRO");
    // A product row whose product was deleted is not listed (and goes at the next save).
    q.setSql(produtos ? QStringLiteral("Select c.cod_mer, c.nom_mer, c.com_ven, c.cod_ven, m.cod_bar, c.cod_cli\n"
                                       "from ComissaoPro c, Mercadorias m\nwhere m.cod_red = c.cod_mer and c.cod_mer > 0 and c.cod_ven = :v")
                      : QStringLiteral("Select c.cod_mer, c.nom_mer, c.com_ven, c.cod_ven, '' cod_bar, c.cod_cli\n"
                                       "from ComissaoPro c\nwhere c.cod_cli > 0 and c.cod_ven = :v"));
    q.setParam(QStringLiteral("v"), vendedor);
    lista.DisableControls();
    // Both selects return the same six columns in the same order, so one loop serves both kinds;
    // the customer select supplies an empty barcode. A null code reads as 0, which marks the row
    // as being of the other kind.
    for (q.Open(); !q.Eof(); q.Next())
        lista.AppendRecord({q.value(0).toInt(), q.value(1).toString(), QVariant(q.FieldByName(QStringLiteral("COM_VEN")).AsDecimal()),
                            q.value(3).toInt(), q.value(4).toString().trimmed(), q.value(5).toInt()});
    q.Close();
    // Appending leaves the table on its last row, so it is put back on the first before the
    // controls are enabled again.
    lista.First();
    lista.EnableControls();
}

void gravaListaComissao(RecordApi& aplicativo, const QString& tipo, int vendedor, vk::db::MemTable& lista)
{
    const bool produtos = tipo.toUpper() == QLatin1String("PRO");
    const QString codigo = produtos ? QStringLiteral("cod_red") : QStringLiteral("cod_cli");
    // The old rows must go before the inserts, or each save would double the list. If an insert
    // then fails, the caller has to roll back, because the deletion is already part of the same
    // transaction.
    aplicativo.DeleteRegistro(QStringLiteral("COMISSAOPRO"),
                              (produtos ? QStringLiteral("cod_mer > 0") : QStringLiteral("cod_cli > 0")) + QStringLiteral(" and COD_VEN = :v"),
                              {{QStringLiteral("v"), vendedor}});
    vk::db::Query ins(aplicativo.mainDb, &aplicativo.mainTx);
    ins.setSql(produtos ? QStringLiteral("insert into COMISSAOPRO (COD_VEN, COD_MER, NOM_MER, COM_VEN) values (:v, :c, :n, :t)")
                        : QStringLiteral("insert into COMISSAOPRO (COD_VEN, COD_CLI, NOM_MER, COM_VEN) values (:v, :c, :n, :t)"));
    for (int r = 0; r < lista.RecordCount(); ++r) {
        const int c = lista.valueAt(r, lista.fieldIndex(codigo)).toInt();
        if (c <= 0)
            continue;
        // The seller comes from the argument, not from the list's cod_ven: a list loaded for
        // seller 3 and saved for seller 5 becomes rows of seller 5.
        ins.setParam(QStringLiteral("v"), vendedor);
        ins.setParam(QStringLiteral("c"), c);
        // Cut to the 50 characters the list gives nom_mer.
        ins.setParam(QStringLiteral("n"), lista.valueAt(r, lista.fieldIndex(QStringLiteral("nom_mer"))).toString().left(50));
        ins.setParam(QStringLiteral("t"), vk::decimalOf(lista.valueAt(r, lista.fieldIndex(QStringLiteral("comissao")))).value_or(vk::Decimal()));
        ins.ExecSQL();
    }
}

// Compares the code column of the kind row by row. Rows of the other kind hold 0 there, so a
// search for 0 could match them; the include functions discard codes of 0 or less before asking.
bool jaListado(const vk::db::MemTable& lista, const QString& tipo, int codigo)
{
    const int coluna = lista.fieldIndex(tipo.toUpper() == QLatin1String("PRO") ? QStringLiteral("cod_red") : QStringLiteral("cod_cli"));
    for (int r = 0; r < lista.RecordCount(); ++r)
        if (lista.valueAt(r, coluna).toInt() == codigo)
            return true;
    return false;
}

// Because the list is tested again at each turn, rows added by this same call count too: codes {5,
// 5, 9} on an empty list add 5 once and 9, and the answer is 2 if both exist.
int incluiProdutos(RecordApi& aplicativo, int vendedor, const QList<int>& codigos, vk::db::MemTable& lista, bool soAtivos)
{
    int incluidos = 0;
    for (int codigo : codigos) {
        if (codigo <= 0 || jaListado(lista, QStringLiteral("PRO"), codigo))
            continue;
        const QVariantMap m = aplicativo.primeiraLinha(QStringLiteral("MERCADORIAS"), QStringLiteral("COD_RED = :c"),
                                                       {{QStringLiteral("c"), codigo}},
                                                       QStringLiteral("COD_RED,COMISSAO,NOM_MER,COD_BAR,PRO_ATIVO"));
        // Only "T" counts as active, so with soAtivos a null flag leaves the product out. Trimming
        // allows for blank-padded columns.
        if (m.isEmpty() || (soAtivos && m.value(QStringLiteral("PRO_ATIVO")).toString().trimmed() != QLatin1String("T")))
            continue;
        // The closing 0 is cod_cli, which keeps this row out of customer searches.
        lista.AppendRecord({codigo, m.value(QStringLiteral("NOM_MER")).toString(),
                            QVariant(vk::decimalOf(m.value(QStringLiteral("COMISSAO"))).value_or(vk::Decimal())), vendedor,
                            m.value(QStringLiteral("COD_BAR")).toString().trimmed(), 0});
        ++incluidos;
    }
    return incluidos;
}

int incluiClientes(RecordApi& aplicativo, RecordApi& receber, int vendedor, const QList<int>& codigos, vk::db::MemTable& lista,
                   bool soAtivos)
{
    const QVariantMap v = aplicativo.primeiraLinha(QStringLiteral("VENDEDORES"), QStringLiteral("COD_VEN = :v"),
                                                   {{QStringLiteral("v"), vendedor}}, QStringLiteral("COM_VEN"));
    // Read once, since all customers added get this same rate. A missing seller or a null rate
    // gives 0, and the customers are still added.
    const vk::Decimal taxa = vk::decimalOf(v.value(QStringLiteral("COM_VEN"))).value_or(vk::Decimal());
    int incluidos = 0;
    for (int codigo : codigos) {
        if (codigo <= 0 || jaListado(lista, QStringLiteral("CLI"), codigo))
            continue;
        const QVariantMap c = receber.primeiraLinha(QStringLiteral("CLIENTES"), QStringLiteral("CODIGO = :c"),
                                                    {{QStringLiteral("c"), codigo}}, QStringLiteral("CODIGO,NOME,ATIVO"));
        // Customers mark the active state with "A", where products use "T".
        if (c.isEmpty() || (soAtivos && c.value(QStringLiteral("ATIVO")).toString().trimmed() != QLatin1String("A")))
            continue;
        // The leading 0 is cod_red and the empty text the barcode, neither of which a customer row
        // has.
        lista.AppendRecord({0, c.value(QStringLiteral("NOME")).toString().left(50), QVariant(taxa), vendedor, QString(), codigo});
        ++incluidos;
    }
    return incluidos;
}

} // namespace vk::vendedores
