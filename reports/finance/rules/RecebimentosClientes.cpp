/*
 * Reads the receipts of a payment range, each with its customer's register data, in one query
 * whose text grows with the filters set. The other reads return whole sets or maps keyed by
 * customer, or by coupon and customer, for a caller to look up while it walks the receipts. They
 * take no filter, so one result serves any selection. Each function uses only the connection and
 * transaction it is given.
 */
#include "RecebimentosClientes.h"

#include <platform/db/Database.h>
#include <platform/db/Query.h>

namespace vk::relatorios::receber {

QList<RecebimentoCliente> recebimentosClientes(Leitura l, const FiltroRecebimentos& f, bool porCliente)
{
    QVariantMap p{{QStringLiteral("pag1"), f.de}, {QStringLiteral("pag2"), f.ate}};
    QString sql = QStringLiteral(
        "select C.COD_CLI, C.NOM_CLI, C.NRO_TIT, C.NRO_PAR, C.DATA_PAG, C.VLR_PAR, C.VLR_PAG, C.VLR_CRE_UTIL, C.VLR_DESC, C.VLR_JURO, "
        "C.OBS_PAG, C.OBS_TIT, C.TIPO_OP, C.NUMERO_OP, C.COD_VEN, CL.TIPOCLI, CL.CPF, CL.CNPJ, CL.FANTASIA, CL.ENDERECO, CL.BAIRRO, "
        "CL.CIDADE, CL.UF, CL.CEP, CL.FONE2, CL.CELULAR, CL.FAX1, CL.FAX2, ");
    // Both branches supply column 28, empty without slips, so the field numbers below hold either
    // way. The inner join to BOLETOS is itself the filter: a receipt with no slip under its
    // bar-code key drops out.
    sql += f.boletos ? QStringLiteral("B.NOSSONUMERO from CONTASRECEBIDAS C join CLIENTES CL on CL.CODIGO = C.COD_CLI "
                                      "join BOLETOS B on B.CHAVEBOLETO = C.COD_BARRAS")
                     : QStringLiteral("'' from CONTASRECEBIDAS C join CLIENTES CL on CL.CODIGO = C.COD_CLI");
    sql += QStringLiteral(" where C.DATA_PAG >= :pag1 and C.DATA_PAG <= :pag2");
    // Adds a clause and its value together. `texto` must start with " and " and hold the parameter
    // named in `nome`.
    auto clausula = [&](const char* texto, const char* nome, const QVariant& v) {
        sql += QLatin1String(texto);
        p[QLatin1String(nome)] = v;
    };
    if (f.nome)
        clausula(" and C.NOM_CLI STARTING WITH :nome", "nome", *f.nome);
    if (f.numeroTitulo)
        clausula(" and C.NRO_TIT = :nro_tit", "nro_tit", *f.numeroTitulo);
    if (f.vendedor)
        clausula(" and C.COD_VEN = :vendedor", "vendedor", *f.vendedor);
    // The null test is needed because in SQL a null desk compared with <> 2 is neither true nor
    // false, and the row would be lost from both choices.
    if (f.segundoOperador)
        sql += *f.segundoOperador ? QStringLiteral(" and C.NRO_CAIXA = 2") : QStringLiteral(" and (C.NRO_CAIXA is null or C.NRO_CAIXA <> 2)");
    if (f.valorPago)
        clausula(" and C.VLR_PAG = :valor_pago", "valor_pago", *f.valorPago);
    if (f.vencimento) {
        clausula(" and C.DATA_VEN >= :ven1", "ven1", f.vencimento->first);
        clausula(" and C.DATA_VEN <= :ven2", "ven2", f.vencimento->second);
    }
    if (f.empresa)
        clausula(" and C.COD_EMP = :empresa", "empresa", *f.empresa);
    // Tests the register's row, whereas the filters above test the receipt itself.
    if (f.ativo)
        clausula(" and CL.ATIVO = :ativo", "ativo", *f.ativo);
    // By name, the date comes before the code, so receipts of two customers sharing a name are
    // interleaved. A caller that groups on this order must break on the name; breaking on the code
    // would split the group repeatedly.
    sql += porCliente ? QStringLiteral(" order by C.NOM_CLI, C.DATA_PAG, C.COD_CLI, C.NRO_TIT, C.NRO_PAR")
                      : QStringLiteral(" order by C.DATA_PAG, C.NOM_CLI, C.COD_CLI, C.NRO_TIT, C.NRO_PAR");
    vk::db::Query q(l.db, sql, p, l.tr);
    QList<RecebimentoCliente> r;
    for (q.Open(); !q.Eof(); q.Next()) {
        RecebimentoCliente x;
        // The numbers follow the select list: 0 to 14 come from the receipt, 15 to 27 from the
        // customer, 28 is the slip. A column added in the middle shifts all those after it.
        x.codCli = q.Fields(0).AsInteger();
        x.nome = q.Fields(1).AsString();
        x.nroTit = q.Fields(2).AsString();
        x.nroPar = q.Fields(3).AsInteger();
        x.pagamento = q.Fields(4).AsDate();
        x.parcela = q.Fields(5).AsDecimal();
        x.pago = q.Fields(6).AsDecimal();
        x.credito = q.Fields(7).AsDecimal();
        x.desconto = q.Fields(8).AsDecimal();
        x.juro = q.Fields(9).AsDecimal();
        x.obsPag = q.Fields(10).AsString();
        x.obsTit = q.Fields(11).AsString();
        // Trimmed so that padding does not spoil a comparison with "NF" or "CF".
        x.tipoOp = q.Fields(12).AsString().trimmed();
        x.numeroOp = q.Fields(13).AsInteger();
        x.codVen = q.Fields(14).AsInteger();
        // A reference into `x`, so the register's data is already in place when `x` is moved into
        // the list.
        Cliente& c = x.cliente;
        c.codigo = x.codCli;
        c.tipocli = q.Fields(15).AsString();
        c.cpf = q.Fields(16).AsString();
        c.cnpj = q.Fields(17).AsString();
        c.fantasia = q.Fields(18).AsString();
        c.endereco = q.Fields(19).AsString();
        c.bairro = q.Fields(20).AsString();
        c.cidade = q.Fields(21).AsString();
        c.uf = q.Fields(22).AsString();
        c.cep = q.Fields(23).AsString();
        c.fone2 = q.Fields(24).AsString();
        c.celular = q.Fields(25).AsString();
        c.fax1 = q.Fields(26).AsString();
        c.fax2 = q.Fields(27).AsString();
        x.nossoNumero = q.Fields(28).AsString();
        r << std::move(x);
    }
    return r;
}

// A customer with no open instalment has no row in the grouped read and is absent from the map; a
// lookup has to take that as a zero balance.
QHash<int, vk::Decimal> saldosDevedores(Leitura l)
{
    vk::db::Query q(l.db, QStringLiteral("select COD_CLI, sum(VLR_SALDO) from CONTASARECEBER group by COD_CLI"), {}, l.tr);
    QHash<int, vk::Decimal> r;
    for (q.Open(); !q.Eof(); q.Next())
        r.insert(q.Fields(0).AsInteger(), q.Fields(1).AsDecimal());
    return r;
}

// The desk takes part in the join but not in the pair, so lookups go by coupon number and customer
// alone. The distinct folds the repeats that several matching invoices would give.
QSet<std::pair<int, int>> cuponsComNota(Leitura l)
{
    vk::db::Query q(l.db,
                    QStringLiteral("select distinct CF.NRO_CUPOM, CF.COD_CLI from CUPOM_FISCAL CF join NOTA_FISCAL NF on NF.NRO_CF = CF.NRO_CUPOM "
                                   "and NF.NRO_CF_CX = CF.NRO_CX and NF.COD_CLI = CF.COD_CLI"),
                    {}, l.tr);
    QSet<std::pair<int, int>> r;
    for (q.Open(); !q.Eof(); q.Next())
        r.insert({q.Fields(0).AsInteger(), q.Fields(1).AsInteger()});
    return r;
}

// An inactive customer is absent, so a lookup also tells whether the customer is active. The code
// is the one in the register, which may differ from the `codVen` kept on a receipt.
QHash<int, int> vendedoresDosClientesAtivos(Leitura l)
{
    vk::db::Query q(l.db, QStringLiteral("select CODIGO, COD_VEN from CLIENTES where ATIVO = 'A'"), {}, l.tr);
    QHash<int, int> r;
    for (q.Open(); !q.Eof(); q.Next())
        r.insert(q.Fields(0).AsInteger(), q.Fields(1).AsInteger());
    return r;
}

} // namespace vk::relatorios::receber
