#include "LeiturasReceber.h"

#include "CondicoesReceber.h"

#include <base/frmfuncvkq.h>
#include <platform/db/Database.h>
#include <platform/db/Query.h>

#include <QSet>

#include <algorithm>
#include <functional>

namespace vk::relatorios::receber {

QString Cliente::documento() const
{
    return tipocli == QLatin1String("F") ? QStringLiteral("CPF: ") + cpf : QStringLiteral("CNPJ: ") + cnpj;
}

QString condicoesClientes(const QString& a, const FiltroClientes& f, QVariantMap& p)
{
    QString s;
    if (f.codigo) {
        s += QStringLiteral(" and ") + a + QStringLiteral("CODIGO = :cli_codigo");
        p[QStringLiteral("cli_codigo")] = *f.codigo;
    }
    if (f.categoria) {
        s += QStringLiteral(" and ") + a + QStringLiteral("CATEGORIA = :cli_categoria");
        p[QStringLiteral("cli_categoria")] = *f.categoria;
    }
    if (f.nome) {
        s += QStringLiteral(" and ") + a + QStringLiteral("NOME STARTING WITH :cli_nome");
        p[QStringLiteral("cli_nome")] = *f.nome;
    }
    if (f.cidade) {
        s += QStringLiteral(" and ") + a + QStringLiteral("CIDADE STARTING WITH :cli_cidade");
        p[QStringLiteral("cli_cidade")] = *f.cidade;
    }
    if (f.uf) {
        s += QStringLiteral(" and ") + a + QStringLiteral("UF = :cli_uf");
        p[QStringLiteral("cli_uf")] = *f.uf;
    }
    if (f.creditos) {
        QStringList partes;
        for (qsizetype i = 0; i < f.creditos->size(); ++i) {
            const QString n = QStringLiteral("cli_credito%1").arg(i);
            partes << a + QStringLiteral("CREDITO = :") + n;
            p[n] = f.creditos->at(i);
        }
        s += partes.isEmpty() ? QStringLiteral(" and 1=0") : QStringLiteral(" and (") + partes.join(QStringLiteral(" or ")) + QLatin1Char(')');
    }
    if (f.ativo) {
        s += QStringLiteral(" and ") + a + QStringLiteral("ATIVO = :cli_ativo");
        p[QStringLiteral("cli_ativo")] = *f.ativo;
    }
    if (f.vendedor) {
        s += QStringLiteral(" and ") + a + QStringLiteral("COD_VEN = :cli_vendedor");
        p[QStringLiteral("cli_vendedor")] = *f.vendedor;
    }
    return s;
}

QString condicoesTitulos(const QString& a, const FiltroTitulos& f, QVariantMap& p)
{
    // Parameter names carry the alias: the same filters may stand twice in one statement.
    const QString k = QString(a).remove(QLatin1Char('.')).toLower() + QStringLiteral("_");
    QString s;
    auto par = [&](const char* nome, const QVariant& v) {
        const QString n = k + QLatin1String(nome);
        p[n] = v;
        return QStringLiteral(":") + n;
    };
    if (f.vencidosAntes)
        s += QStringLiteral(" and ") + a + QStringLiteral("DATA_VEN < ") + par("limite", *f.vencidosAntes);
    if (f.vendedor)
        s += QStringLiteral(" and ") + a + QStringLiteral("COD_VEN = ") + par("vendedor", *f.vendedor);
    if (f.emissao)
        s += QStringLiteral(" and ") + a + QStringLiteral("DATA_EMI >= ") + par("emi1", f.emissao->first) + QStringLiteral(" and ") + a +
             QStringLiteral("DATA_EMI <= ") + par("emi2", f.emissao->second);
    if (f.vencimento)
        s += QStringLiteral(" and ") + a + QStringLiteral("DATA_VEN >= ") + par("ven1", f.vencimento->first) + QStringLiteral(" and ") + a +
             QStringLiteral("DATA_VEN <= ") + par("ven2", f.vencimento->second);
    if (f.boletosEmitidos)
        s += QStringLiteral(" and ") + (*f.boletosEmitidos ? QString() : QStringLiteral("not ")) +
             QStringLiteral("exists (select 1 from BOLETOS B where B.CHAVEBOLETO = ") + a + QStringLiteral("COD_BARRAS)");
    if (f.empresa)
        s += QStringLiteral(" and ") + a + QStringLiteral("COD_EMP = ") + par("empresa", *f.empresa);
    if (f.segundoOperador)
        s += *f.segundoOperador ? QStringLiteral(" and ") + a + QStringLiteral("CHEQUES = '2'")
                                : QStringLiteral(" and (") + a + QStringLiteral("CHEQUES is null or ") + a + QStringLiteral("CHEQUES <> '2')");
    return s;
}

QString ordemClientes(const QString& a, const FiltroClientes& f)
{
    return f.ordemNome ? a + QStringLiteral("NOME, ") + a + QStringLiteral("CODIGO") : a + QStringLiteral("CODIGO");
}

QList<Cliente> clientes(Leitura l, const FiltroClientes& fc, const FiltroTitulos& ft, const std::optional<vk::Decimal>& saldoAcima)
{
    QVariantMap p;
    QString sql = QStringLiteral("select CL.CODIGO, CL.NOME, CL.ENDERECO, CL.FANTASIA, CL.FONE1, CL.TIPOCLI, CL.CPF, CL.CNPJ, CL.BAIRRO, "
                                 "CL.CIDADE, CL.UF, CL.CEP, CL.FONE2, CL.CELULAR, CL.FAX1, CL.FAX2, CL.LIMITE from CLIENTES CL "
                                 "where CL.CODIGO > 0") +
                  condicoesClientes(QStringLiteral("CL."), fc, p);
    if (saldoAcima) {
        sql += QStringLiteral(" and (select sum(R.VLR_SALDO) from CONTASARECEBER R where R.COD_CLI = CL.CODIGO") +
               condicoesTitulos(QStringLiteral("R."), ft, p) + QStringLiteral(") > :saldo_acima");
        p[QStringLiteral("saldo_acima")] = *saldoAcima;
    }
    sql += QStringLiteral(" order by ") + ordemClientes(QStringLiteral("CL."), fc);
    vk::db::Query q(l.db, sql, p, l.tr);
    QList<Cliente> r;
    for (q.Open(); !q.Eof(); q.Next()) {
        Cliente c;
        c.codigo = q.Fields(0).AsInteger();
        c.nome = q.Fields(1).AsString();
        c.endereco = q.Fields(2).AsString();
        c.fantasia = q.Fields(3).AsString();
        c.fone1 = q.Fields(4).AsString();
        c.tipocli = q.Fields(5).AsString();
        c.cpf = q.Fields(6).AsString();
        c.cnpj = q.Fields(7).AsString();
        c.bairro = q.Fields(8).AsString();
        c.cidade = q.Fields(9).AsString();
        c.uf = q.Fields(10).AsString();
        c.cep = q.Fields(11).AsString();
        c.fone2 = q.Fields(12).AsString();
        c.celular = q.Fields(13).AsString();
        c.fax1 = q.Fields(14).AsString();
        c.fax2 = q.Fields(15).AsString();
        c.limite = q.Fields(16).AsDecimal();
        r << std::move(c);
    }
    return r;
}

QHash<int, QList<Titulo>> titulosAbertos(Leitura l, const FiltroClientes& fc, const FiltroTitulos& ft)
{
    QVariantMap p;
    const QString sql = QStringLiteral("select C.COD_CLI, C.NRO_TIT, C.NRO_PAR, C.DATA_EMI, C.DATA_VEN, C.VLR_SALDO, C.VLR_PAR, C.OBS_TIT, "
                                       "C.TAX_JDIA, C.TIPO_OP, C.NUMERO_OP, C.NUMERO_CX from CONTASARECEBER C "
                                       "join CLIENTES CL on CL.CODIGO = C.COD_CLI where CL.CODIGO > 0") +
                        condicoesClientes(QStringLiteral("CL."), fc, p) + condicoesTitulos(QStringLiteral("C."), ft, p) +
                        QStringLiteral(" order by C.COD_CLI, C.DATA_EMI, C.NRO_TIT, C.NRO_PAR");
    vk::db::Query q(l.db, sql, p, l.tr);
    QHash<int, QList<Titulo>> r;
    for (q.Open(); !q.Eof(); q.Next()) {
        Titulo t;
        t.codCli = q.Fields(0).AsInteger();
        t.nroTit = q.Fields(1).AsString();
        t.nroPar = q.Fields(2).AsInteger();
        t.emissao = q.Fields(3).AsDate();
        t.vencimento = q.Fields(4).AsDate();
        t.saldo = q.Fields(5).AsDecimal();
        t.parcela = q.Fields(6).AsDecimal();
        t.obs = q.Fields(7).AsString();
        t.taxa = q.Fields(8).AsDecimal();
        t.tipoOp = q.Fields(9).AsString().trimmed();
        t.numeroOp = q.Fields(10).AsInteger();
        t.numeroCx = q.Fields(11).AsInteger();
        r[t.codCli] << std::move(t);
    }
    return r;
}

QHash<int, QList<Credito>> creditos(Leitura l, const FiltroClientes& fc)
{
    QVariantMap p;
    const QString sql = QStringLiteral("select CRE.COD_CLI, CRE.DATA_EMI, CRE.OBS_CRE, CRE.VALOR_CRE from CREDITOS CRE "
                                       "join CLIENTES CL on CL.CODIGO = CRE.COD_CLI where CL.CODIGO > 0") +
                        condicoesClientes(QStringLiteral("CL."), fc, p) + QStringLiteral(" order by CRE.COD_CLI, CRE.DATA_EMI, CRE.COD_CRE");
    vk::db::Query q(l.db, sql, p, l.tr);
    QHash<int, QList<Credito>> r;
    for (q.Open(); !q.Eof(); q.Next())
        r[q.Fields(0).AsInteger()] << Credito{q.Fields(1).AsDate(), q.Fields(2).AsString(), q.Fields(3).AsDecimal()};
    return r;
}

vk::Decimal somaCreditos(const QList<Credito>& c)
{
    vk::Decimal s;
    for (const Credito& x : c)
        s += x.valor;
    return s;
}

vk::Decimal corrigido(Juros j, const vk::Decimal& saldo, int dias, const vk::Decimal& taxaDia)
{
    if (j == Juros::Nenhum)
        return saldo;
    return CalculaJuros(j == Juros::Capitalizado, saldo, dias, taxaDia);
}

size_t qHash(const Documento& d, size_t seed)
{
    return ::qHash(d.tipo, seed) ^ ::qHash(d.numero, seed) ^ (::qHash(d.caixa, seed) << 1) ^ (::qHash(d.cliente, seed) << 2);
}

QHash<Documento, QList<ItemVenda>> itensDosDocumentos(Leitura l, const QList<Documento>& docs)
{
    QHash<Documento, QList<ItemVenda>> r;
    // Blocks of numbers bound in one IN list, which the items' index serves (the desk and the
    // customer are checked on the rows read); the products' names are read apart, once each.
    constexpr int kBloco = 500;
    QList<Documento> cupons, notas;
    for (const Documento& d : docs)
        (d.tipo == QLatin1String("NF") ? notas : cupons) << d;
    const QSet<Documento> procurados(cupons.cbegin(), cupons.cend());
    QSet<int> unicos;
    for (const Documento& d : cupons)
        unicos.insert(d.numero);
    QList<int> numeros(unicos.cbegin(), unicos.cend());
    std::sort(numeros.begin(), numeros.end());
    QHash<int, QString> nomes;
    QList<std::pair<Documento, int>> ordem;   // each item with its product, in reading order
    QList<ItemVenda> lidos;
    auto emBlocos = [&](const QList<int>& valores, const QString& antes, const QString& depois, const std::function<void(vk::db::Query&)>& linha) {
        for (qsizetype i = 0; i < valores.size(); i += kBloco) {
            QVariantMap p;
            QStringList nums;
            for (qsizetype j = i; j < qMin(valores.size(), i + kBloco); ++j) {
                const QString n = QStringLiteral("v%1").arg(j - i);
                nums << QStringLiteral(":") + n;
                p[n] = valores[j];
            }
            vk::db::Query q(l.db, antes + nums.join(QStringLiteral(", ")) + depois, p, l.tr);
            for (q.Open(); !q.Eof(); q.Next())
                linha(q);
        }
    };
    emBlocos(numeros, QStringLiteral("select I.NRO_CUPOM, I.NRO_CX, I.COD_CLI, I.COD_MER, I.QTD_VEN, I.VLR_UNI, I.SUB_TOT from ITENSCUPOM I "
                                     "where I.NRO_CUPOM in ("),
             QStringLiteral(") order by I.NRO_CUPOM, I.NRO_CX"), [&](vk::db::Query& q) {
                 const Documento d{QStringLiteral("CF"), q.Fields(0).AsInteger(), q.Fields(1).AsInteger(), q.Fields(2).AsInteger()};
                 if (!procurados.contains(d))
                     return;
                 ordem << std::pair{d, q.Fields(3).AsInteger()};
                 lidos << ItemVenda{QString(), q.Fields(4).AsDecimal(), q.Fields(5).AsDecimal(), q.Fields(6).AsDecimal()};
                 nomes.insert(q.Fields(3).AsInteger(), QString());
             });
    QList<int> produtos(nomes.keyBegin(), nomes.keyEnd());
    emBlocos(produtos, QStringLiteral("select M.COD_RED, M.NOM_MER from MERCADORIAS M where M.COD_RED in ("), QStringLiteral(")"),
             [&](vk::db::Query& q) { nomes[q.Fields(0).AsInteger()] = q.Fields(1).AsString(); });
    for (qsizetype i = 0; i < ordem.size(); ++i) {
        ItemVenda x = lidos[i];
        x.nome = nomes.value(ordem[i].second);
        r[ordem[i].first] << std::move(x);
    }
    for (qsizetype i = 0; i < notas.size(); i += kBloco) {
        QVariantMap p;
        QStringList nums;
        QHash<int, Documento> porNumero;
        for (qsizetype j = i; j < qMin(notas.size(), i + kBloco); ++j) {
            const QString n = QStringLiteral("v%1").arg(j - i);
            nums << QStringLiteral(":") + n;
            p[n] = notas[j].numero;
            porNumero.insert(notas[j].numero, notas[j]);
        }
        vk::db::Query q(l.db,
                        QStringLiteral("select I.NRO_VEN, M.NOM_MER, I.QTD_MER, I.VLR_UNI, I.SUB_TOT from ITENS_NOTA I "
                                       "join MERCADORIAS M on M.COD_RED = I.COD_MER where I.NRO_VEN in (") +
                            nums.join(QStringLiteral(", ")) + QStringLiteral(") order by I.NRO_VEN"),
                        p, l.tr);
        for (q.Open(); !q.Eof(); q.Next())
            r[porNumero.value(q.Fields(0).AsInteger())]
                << ItemVenda{q.Fields(1).AsString(), q.Fields(2).AsDecimal(), q.Fields(3).AsDecimal(), q.Fields(4).AsDecimal()};
    }
    return r;
}

QList<Boleto> boletosEmAberto(Leitura l, const FiltroClientes& fc, const FiltroTitulos& ft, const std::optional<int>& banco)
{
    QVariantMap p;
    // Only the filters this list takes: the due date before the cut-off, salesperson, company.
    FiltroTitulos f;
    f.vencidosAntes = ft.vencidosAntes;
    f.vendedor = ft.vendedor;
    f.empresa = ft.empresa;
    FiltroClientes c = fc;
    QString sql = QStringLiteral("select CL.CODIGO, CL.NOME, CL.FANTASIA, C.DATA_EMI, C.DATA_VEN, B.NOSSONUMERO, B.VALORBOLETO, B.NRO_BANCO "
                                 "from CLIENTES CL join CONTASARECEBER C on C.COD_CLI = CL.CODIGO "
                                 "join BOLETOS B on B.CHAVEBOLETO = C.COD_BARRAS where CL.CODIGO > 0") +
                  condicoesClientes(QStringLiteral("CL."), c, p) + condicoesTitulos(QStringLiteral("C."), f, p);
    if (banco) {
        sql += QStringLiteral(" and B.NRO_BANCO = :banco");
        p[QStringLiteral("banco")] = *banco;
    }
    sql += QStringLiteral(" order by ") + ordemClientes(QStringLiteral("CL."), fc) + QStringLiteral(", C.DATA_VEN, B.NOSSONUMERO");
    vk::db::Query q(l.db, sql, p, l.tr);
    QList<Boleto> r;
    for (q.Open(); !q.Eof(); q.Next()) {
        Boleto b;
        b.codigo = q.Fields(0).AsInteger();
        b.nome = q.Fields(1).AsString();
        b.fantasia = q.Fields(2).AsString();
        b.emissao = q.Fields(3).AsDate();
        b.vencimento = q.Fields(4).AsDate();
        b.nossoNumero = q.Fields(5).AsString();
        b.valor = q.Fields(6).AsDecimal();
        b.banco = q.Fields(7).AsInteger();
        r << std::move(b);
    }
    return r;
}

} // namespace vk::relatorios::receber
