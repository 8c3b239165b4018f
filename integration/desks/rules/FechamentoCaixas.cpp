#include "FechamentoCaixas.h"

#include "base/frmfuncvkq.h"
#include "data/LeituraPorCodigos.h"
#include "data/Operacao.h"
#include "data/dtmAplicativo.h"
#include "data/dtmConfig.h"
#include "data/dtmReceber.h"
#include "platform/db/Query.h"
#include "platform/dbf/DbfTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <map>
#include <optional>
#include <set>
#include <tuple>

namespace vk::caixas {

bool CaixaLiberado(const QString& pasta, const QString& servidor, QString* mensagem)
{
    const QString fluxo = vk::dbf::findNoCase(pasta, QStringLiteral("FluxoCx.txt"));
    if (pasta.isEmpty() || fluxo.isEmpty()) {
        if (mensagem) *mensagem = kMsgCaixaInalcancavel;
        return false;
    }
    if (!CopiaUm(pasta, QStringLiteral("FluxoCx.txt"), servidor, QStringLiteral("FluxoCx.txt"))) return false;
    const QString tabela = vk::dbf::findNoCase(servidor, QStringLiteral("Config.Dbf"));
    if (tabela.isEmpty()) {
        if (mensagem) *mensagem = QString::fromUtf8("A tabela Config.Dbf não foi encontrada na pasta %1.").arg(servidor);
        return false;
    }
    try {
        vk::dbf::Table config = vk::dbf::Table::open(tabela);
        if (config.recordCount() > 0) {
            vk::dbf::Record r = config.read(0);
            r.set(QStringLiteral("Cai_Lib"), false);
            config.update(0, r);
        }
    } catch (const vk::dbf::DbfError& e) {
        if (mensagem) *mensagem = e.message();
        return false;
    }
    QFile f(vk::dbf::findNoCase(servidor, QStringLiteral("FluxoCx.txt")));
    QByteArray primeira = f.open(QIODevice::ReadOnly) ? f.readLine() : QByteArray();
    // A byte-order mark an editor left before the word is no part of it.
    if (primeira.startsWith("\xEF\xBB\xBF")) primeira.remove(0, 3);
    if (!primeira.startsWith("LIBERADO")) {
        if (mensagem) *mensagem = kMsgCaixaEmUso;
        return false;
    }
    QStringList erros;
    if (!CopiaPadrao(servidor, QStringLiteral("Config"), pasta, &erros)) {
        if (mensagem) *mensagem = erros.join(QLatin1Char('\n'));
        return false;
    }
    return true;
}

QString PastaBackup(const QString& pasta, const QDate& hoje, int segundos)
{
    const QString nome = QStringLiteral("%1_%2_%3_%4")
                             .arg(hoje.day(), 2, 10, QLatin1Char('0'))
                             .arg(hoje.month(), 2, 10, QLatin1Char('0'))
                             .arg(hoje.year(), 4, 10, QLatin1Char('0'))
                             .arg(segundos);
    QDir d(pasta);
    if (!d.mkpath(QStringLiteral("FileTmp/") + nome)) return {};
    return d.filePath(QStringLiteral("FileTmp/") + nome) + QLatin1Char('/');
}

QString NomeDaForma(int codigo)
{
    switch (codigo) {
    case 0:
    case 14: return QStringLiteral("Dinheiro");
    case 1: return QStringLiteral("Cheque");
    case 2: return QStringLiteral("Cartao Credito");
    case 3: return QStringLiteral("Venda a Prazo");
    case 4: return QStringLiteral("Ticket");
    case 5: return QStringLiteral("Outros");
    case 6: return QStringLiteral("Cheque Pre");
    default: return {};
    }
}

QString ModeloImpressora(const QString& aliasBase)
{
    const QString m = aliasBase.left(2);
    return m == QLatin1String("01") || m == QLatin1String("04") || m == QLatin1String("17") ? QStringLiteral("MFD") : QStringLiteral("MAT");
}

QList<Parcela> Parcelas(const vk::Decimal& total, const QDate& venda, int dias, int quantidade)
{
    QList<Parcela> lista;
    const int n = qMax(quantidade, 1);
    const vk::Decimal cada = total.divide(vk::Decimal(n), 2);
    vk::Decimal soma;
    for (int i = 1; i <= n; ++i) {
        Parcela p;
        p.numero = i;
        p.de = n;
        p.vencimento = SomaDias(venda, (dias == 0 ? 30 : dias) * i);
        p.valor = i < n ? cada : total - soma;
        soma = soma + p.valor;
        lista.append(p);
    }
    return lista;
}

namespace {

// A number read as "0" followed by the text: an empty or unreadable text is 0.
int numeroDe(const QString& texto)
{
    bool ok = false;
    const int n = (QStringLiteral("0") + texto.trimmed()).toInt(&ok);
    return ok ? n : 0;
}

int inteiro(const vk::dbf::Record& r, const char* campo)
{
    return int(r.decimal(QLatin1String(campo)).toInt64(vk::Rounding::TowardZero));
}

struct Venda {
    int cupom = 0, caixa = 0, codCli = 0, forma = 0;
    QDate data;
    QString operador, formaPag, tipVen, adc1, adc2, adc3;
    vk::Decimal subTot, vlrPag, vlrTro;
};

Venda leVenda(const vk::dbf::Record& r)
{
    Venda v;
    v.cupom = inteiro(r, "Nro_Cupom");
    v.caixa = inteiro(r, "Nro_Cai");
    v.data = r.date(QStringLiteral("Data_Ven"));
    v.operador = r.text(QStringLiteral("Operador")).trimmed();
    v.formaPag = r.text(QStringLiteral("For_Pag")).trimmed();
    v.forma = numeroDe(v.formaPag);
    v.tipVen = r.text(QStringLiteral("Tip_Ven")).trimmed();
    v.subTot = r.decimal(QStringLiteral("Sub_tot"));
    v.vlrPag = r.decimal(QStringLiteral("Vlr_Pag"));
    v.vlrTro = r.decimal(QStringLiteral("Vlr_Tro"));
    v.codCli = inteiro(r, "Cod_Cli");
    v.adc1 = r.text(QStringLiteral("Linha_Adc1")).trimmed();
    v.adc2 = r.text(QStringLiteral("Linha_Adc2")).trimmed();
    v.adc3 = r.text(QStringLiteral("Linha_Adc3")).trimmed();
    return v;
}

struct ClienteDaVenda {
    QString nome, endereco, cidade, documento;
};

ClienteDaVenda clienteDaVenda(TdtmReceber& receber, const Venda& v)
{
    ClienteDaVenda c;
    if (v.codCli < 1) {
        // Typed at the desk: "<name>^<document>" and "<address>^<city>".
        if (v.forma == 14 || !v.adc1.isEmpty()) {
            c.nome = v.adc1.section(QLatin1Char('^'), 0, 0).left(50);
            c.documento = v.adc1.section(QLatin1Char('^'), 1, 1);
            c.endereco = v.adc3.section(QLatin1Char('^'), 0, 0);
            c.cidade = v.adc3.section(QLatin1Char('^'), 1, 1);
        }
        return c;
    }
    const QVariantMap l = receber.primeiraLinha(QStringLiteral("CLIENTES"), QStringLiteral("CODIGO = :c and ATIVO = 'A'"),
                                                {{QStringLiteral("c"), v.codCli}}, QStringLiteral("NOME, ENDERECO, TIPOCLI, CPF, CNPJ"));
    c.nome = l.value(QStringLiteral("NOME")).toString().left(50);
    c.endereco = l.value(QStringLiteral("ENDERECO")).toString();
    c.documento = l.value(QStringLiteral("TIPOCLI")).toString().trimmed() == QLatin1String("F") ? l.value(QStringLiteral("CPF")).toString()
                                                                                                  : l.value(QStringLiteral("CNPJ")).toString();
    return c;
}

bool existe(RecordApi& api, const QString& tabela, const QString& onde, const QVariantMap& p)
{
    vk::db::Query q(api.mainDb, &api.mainTx);
    q.setSql(QStringLiteral("select first 1 1 from ") + RecordApi::checkName(tabela) + QStringLiteral(" where ") + onde);
    q.setParams(p);
    q.Open();
    const bool ha = !q.Eof();
    q.Close();
    return ha;
}

void insere(RecordApi& api, const QString& tabela, const QList<QPair<QString, QVariant>>& colunas)
{
    QStringList nomes, marcas;
    QVariantMap p;
    int i = 0;
    for (const auto& [coluna, valor] : colunas) {
        nomes << coluna;
        const QString m = QStringLiteral("p%1").arg(i++);
        marcas << QLatin1Char(':') + m;
        p.insert(m, valor);
    }
    vk::db::Query q(api.mainDb, &api.mainTx);
    q.setSql(QStringLiteral("insert into ") + RecordApi::checkName(tabela) + QStringLiteral(" (") + nomes.join(QStringLiteral(", ")) +
             QStringLiteral(") values (") + marcas.join(QStringLiteral(", ")) + QLatin1Char(')'));
    q.setParams(p);
    q.ExecSQL();
}

QVariant dec(const vk::Decimal& d) { return QVariant::fromValue(d); }

vk::Decimal taxaJurosDia(const Contexto& ctx)
{
    TdtmConfig* c = ctx.configLoja;
    if (!c || !c->tblConfig.Active() || c->tblConfig.IsEmpty()) return {};
    return c->tblConfig.FieldByName(QStringLiteral("TAXA_JD")).AsDecimal();
}

// The instalment plan typed at the desk ("<days>^<count>^" in Linha_Adc2) the receivables can
// take: at most kMaxParcelasCaixa instalments, kMaxDiasEntreParcelas days apart, each of at
// least one cent. The reason otherwise, naming the field.
QString planoRecusado(const Venda& v)
{
    if (v.tipVen != QLatin1String("P")) return {};
    const QString dias = v.adc2.section(QLatin1Char('^'), 0, 0).trimmed();
    const QString quantidade = v.adc2.section(QLatin1Char('^'), 1, 1).trimmed();
    const auto foraDoLimite = [](const QString& texto, int maximo) {
        if (texto.isEmpty()) return false;
        for (const QChar c : texto)
            if (!c.isDigit()) return true;
        return texto.size() > 6 || texto.toInt() > maximo;
    };
    if (foraDoLimite(quantidade, kMaxParcelasCaixa))
        return QString::fromUtf8("o número de parcelas do campo Linha_Adc2 (\"%1\") não está entre 1 e %2").arg(quantidade).arg(kMaxParcelasCaixa);
    if (foraDoLimite(dias, kMaxDiasEntreParcelas))
        return QString::fromUtf8("os dias entre as parcelas do campo Linha_Adc2 (\"%1\") não estão entre 0 e %2").arg(dias).arg(kMaxDiasEntreParcelas);
    for (const Parcela& p : Parcelas(v.subTot, v.data, numeroDe(dias), numeroDe(quantidade)))
        if (p.valor.sign() <= 0)
            return QString::fromUtf8("as %1 parcelas do campo Linha_Adc2 deixam parcelas sem valor").arg(numeroDe(quantidade));
    return {};
}

// A receipt's coupon and, on credit, its instalments, in the receipt's operation.
void gravaCupom(Operacao& op, const Contexto& ctx, BibliotecaFechamento& funcoes, const Caixa& caixa, const Venda& v, const QString& planoContas)
{
    TdtmReceber& receber = ctx.modReceber();
    const ClienteDaVenda cli = clienteDaVenda(receber, v);
    TdtmAplicativo& app = op.aplicativo();
    const QString empresa = funcoes.codEmpresa();
    const auto vazioNulo = [](const QString& t) { return t.isEmpty() ? QVariant() : QVariant(t); };
    insere(app, QStringLiteral("CUPOM_FISCAL"),
           {{QStringLiteral("NRO_CUPOM"), v.cupom},
            {QStringLiteral("NRO_CX"), v.caixa},
            {QStringLiteral("COD_EMP"), numeroDe(empresa)},
            {QStringLiteral("DATA_CUPOM"), v.data},
            {QStringLiteral("COD_CLI"), v.codCli},
            {QStringLiteral("COD_VEN"), caixa.codVen},
            {QStringLiteral("VLR_PRO"), dec(v.subTot)},
            {QStringLiteral("VLR_ACR"), 0},
            {QStringLiteral("VLR_DES"), 0},
            {QStringLiteral("SUB_TOT"), dec(v.subTot)},
            {QStringLiteral("VLR_PAG"), dec(v.vlrPag)},
            {QStringLiteral("VLR_TRO"), dec(v.vlrTro)},
            {QStringLiteral("TIP_VEN"), vazioNulo(v.tipVen.left(5))},
            {QStringLiteral("FORMA_PAG"), vazioNulo(NomeDaForma(v.forma))},
            {QStringLiteral("COD_FORMA"), v.forma},
            // Texts typed at the desk are cut to their columns rather than refusing the receipt.
            {QStringLiteral("NOM_CLI"), vazioNulo(cli.nome.left(50))},
            {QStringLiteral("END_CLI"), vazioNulo(cli.endereco.left(50))},
            {QStringLiteral("CID_CLI"), vazioNulo(cli.cidade.left(30))},
            {QStringLiteral("BAIXA_ESTOQUE"), QStringLiteral("T")},
            {QStringLiteral("CPF_CLI"), vazioNulo(cli.documento.left(18))},
            {QStringLiteral("MODELO_ECF"), ModeloImpressora(caixa.aliasBase)},
            {QStringLiteral("OPERADOR"), vazioNulo(v.operador.left(30))}});
    if (v.tipVen == QLatin1String("P")) {
        const QString titulo = QString::number(v.cupom) + QLatin1Char('-') + QString::number(v.caixa);
        const int dias = numeroDe(v.adc2.section(QLatin1Char('^'), 0, 0));
        const int quantidade = numeroDe(v.adc2.section(QLatin1Char('^'), 1, 1));
        if (!existe(receber, QStringLiteral("CONTASARECEBER"), QStringLiteral("COD_CLI = :c and NRO_TIT = :t"),
                    {{QStringLiteral("c"), v.codCli}, {QStringLiteral("t"), titulo}})) {
            TdtmReceber& rec = op.receber();
            const vk::Decimal taxa = taxaJurosDia(ctx);
            for (const Parcela& p : Parcelas(v.subTot, v.data, dias, quantidade))
                rec.INSERTCONTA(v.codCli, caixa.codVen, p.numero, p.de, QStringLiteral("F"), titulo, QString(), cli.nome, v.data,
                                p.vencimento, p.valor, v.subTot, taxa, vk::Decimal(), QStringLiteral("CF"), QString::number(v.cupom),
                                QString::number(v.caixa), empresa, planoContas);
        }
    }
}

struct Item {
    int linha = 0; // its record in ItensVenda, from 1
    int cupom = 0, caixa = 0, item = 0, produto = 0;
    QDate data;
    vk::Decimal unitario, quantidade, total;
};

// The commission value, cost and tax code (VLR_COM, VLR_CUS, ICM_PROG) of products, kept in
// `valores`: those not there yet read together. The stock write-off changes none of them, so a
// product is read once for the closing.
void valoresDosProdutos(TdtmAplicativo& app, const QList<int>& produtos, QHash<int, QVariantMap>& valores)
{
    QList<int> faltam;
    for (int c : produtos)
        if (!valores.contains(c)) faltam << c;
    if (faltam.isEmpty()) return;
    vk::dados::lePorCodigos(app.mainDb, &app.mainTx, QStringLiteral("select COD_RED, VLR_COM, VLR_CUS, ICM_PROG from MERCADORIAS where COD_RED %1"),
                            {}, faltam, [&](vk::db::Query& q) {
                                const int codigo = q.value(0).toInt();
                                if (!valores.contains(codigo))
                                    valores.insert(codigo, {{QStringLiteral("VLR_COM"), q.value(1)},
                                                            {QStringLiteral("VLR_CUS"), q.value(2)},
                                                            {QStringLiteral("ICM_PROG"), q.value(3)}});
                            });
    for (int c : faltam)
        if (!valores.contains(c)) valores.insert(c, {}); // no such product: its item's values stay empty
}

// One item in its receipt's operation: the stock write-off (production, log, and the product's
// row by `estoque`) and its coupon item with its product's values `m`.
void gravaItem(Operacao& op, BibliotecaFechamento& funcoes, const Caixa& caixa, const Item& it, int codCli, const MovimentoEstoque* estoque,
               const QVariantMap& m)
{
    TdtmAplicativo& app = op.aplicativo();
    funcoes.baixaMercadoria(it.produto, it.data, it.quantidade, it.cupom, estoque);
    insere(app, QStringLiteral("ITENSCUPOM"),
           {{QStringLiteral("NRO_CUPOM"), it.cupom},
            {QStringLiteral("NRO_CX"), it.caixa},
            {QStringLiteral("NRO_ITEM"), it.item},
            {QStringLiteral("COD_MER"), it.produto},
            {QStringLiteral("DATA_CUPOM"), it.data},
            {QStringLiteral("COD_CLI"), codCli},
            {QStringLiteral("COD_VEN"), caixa.codVen},
            {QStringLiteral("COD_FORMA"), 0},
            {QStringLiteral("NRO_TAB"), 1},
            {QStringLiteral("VLR_UNI"), dec(it.unitario)},
            {QStringLiteral("SUB_TOT"), dec(it.total)},
            {QStringLiteral("QTD_VEN"), dec(it.quantidade)},
            {QStringLiteral("VLR_COM"), m.value(QStringLiteral("VLR_COM"))},
            {QStringLiteral("VLR_CUS"), m.value(QStringLiteral("VLR_CUS"))},
            {QStringLiteral("ALIQUOTA"), m.value(QStringLiteral("ICM_PROG"))}});
}

// The reason for the user: an engine failure in the user's words, never the engine's text.
QString motivo(const std::exception& e)
{
    if (const auto* db = dynamic_cast<const vk::db::DbError*>(&e)) return textoParaUsuario(*db);
    return QString::fromUtf8(e.what());
}

} // namespace

namespace {

// A desk table read whole before anything of it is stored: a row that does not read (a number
// the desk program overflowed into asterisks, a field of a kind not read) refuses the table,
// naming it, the record and the field.
template <class Linha, class Le>
QList<Linha> leTabela(const vk::dbf::Table& tabela, const QString& nome, Le le)
{
    QList<Linha> linhas;
    for (int i = 0; i < tabela.recordCount(); ++i) {
        const vk::dbf::Record row = tabela.read(i);
        if (row.isDeleted()) continue;
        try {
            linhas << le(row, i + 1);
        } catch (const vk::dbf::DbfError& e) {
            throw vk::dbf::DbfError(QString::fromUtf8("A tabela %1 foi recusada e nada dela foi gravado. Registro %2: %3")
                                        .arg(nome)
                                        .arg(i + 1)
                                        .arg(e.message()));
        }
    }
    return linhas;
}

vk::dbf::Table abreParaLer(const QString& pasta, const QString& nome)
{
    const QString caminho = vk::dbf::findNoCase(pasta, nome);
    return vk::dbf::Table::open(caminho.isEmpty() ? QDir(pasta).filePath(nome) : caminho, {}, vk::dbf::Access::ReadOnly);
}

} // namespace

void GravaVendas(const Contexto& ctx, const Caixa& caixa, const OpcoesFechamento& opcoes, FechamentoDoCaixa& r)
{
    BibliotecaFechamento* funcoes = opcoes.biblioteca;
    if (!funcoes) throw std::logic_error("GravaVendas: no business library");
    TdtmAplicativo& app = ctx.modAplicativo();
    const auto barra = [&](int b, int tipo, int valor = 0) { if (opcoes.barra) opcoes.barra(b, tipo, valor); };
    const auto parar = [&] { return opcoes.cancelado && opcoes.cancelado(); };
    int falhas = 0;

    // Both tables are opened and read whole first: one that cannot be read is refused before
    // any receipt of the day is stored.
    const vk::dbf::Table tabVendas = abreParaLer(caixa.pastaServidor, QStringLiteral("Vendas.Dbf"));
    const vk::dbf::Table tabItens = abreParaLer(caixa.pastaServidor, QStringLiteral("ItensVenda.Dbf"));
    const QList<Venda> vendas = leTabela<Venda>(tabVendas, QFileInfo(tabVendas.path()).fileName(),
                                                [](const vk::dbf::Record& row, int) { return leVenda(row); });
    const QList<Item> itens = leTabela<Item>(tabItens, QFileInfo(tabItens.path()).fileName(), [](const vk::dbf::Record& row, int linha) {
        Item it;
        it.linha = linha;
        it.cupom = inteiro(row, "Nro_Cupom");
        it.caixa = inteiro(row, "Nro_Cai");
        it.data = row.date(QStringLiteral("Data_Ven"));
        it.item = inteiro(row, "Nro_Item");
        it.produto = inteiro(row, "Cod_Mer");
        it.unitario = row.decimal(QStringLiteral("Vlr_Uni"));
        it.quantidade = row.decimal(QStringLiteral("Qtd_Ven"));
        it.total = row.decimal(QStringLiteral("Sub_Tot"));
        return it;
    });

    // The items of each receipt, in the table's order; rows of nothing sold are passed over.
    using Chave = QPair<int, int>;
    QMap<Chave, QList<Item>> itensDoCupom;
    QList<Chave> ordemItens;
    for (const Item& it : itens) {
        if (it.produto <= 0 || it.unitario.sign() <= 0 || it.quantidade.sign() <= 0 || it.total.sign() <= 0) continue;
        const Chave k{it.cupom, it.caixa};
        if (!itensDoCupom.contains(k)) ordemItens << k;
        itensDoCupom[k] << it;
    }

    // What of a receipt is not stored yet: the coupon itself, and each item. The coupons of a
    // sale date (number, desk) are read once, at its first receipt, and each stored now is added.
    std::map<QDate, std::set<std::pair<int, int>>> cuponsDoDia;
    const auto cupomGravado = [&](const Venda& v) {
        auto dia = cuponsDoDia.find(v.data);
        if (dia == cuponsDoDia.end()) {
            std::set<std::pair<int, int>> cupons;
            vk::db::Query q(app.mainDb, &app.mainTx);
            q.setSql(QStringLiteral("select NRO_CUPOM, NRO_CX from CUPOM_FISCAL where DATA_CUPOM = :d and NRO_CUPOM is not null and NRO_CX is not null"));
            q.setParam(QStringLiteral("d"), v.data);
            for (q.Open(); !q.Eof(); q.Next()) cupons.insert({q.value(0).toInt(), q.value(1).toInt()});
            q.Close();
            dia = cuponsDoDia.emplace(v.data, std::move(cupons)).first;
        }
        return dia->second.count({v.cupom, v.caixa}) > 0;
    };
    // The items already stored of the day's receipts (number, desk, item, product, date), read
    // once for each desk number of the item rows by their receipt numbers; each stored now is
    // added, and taken out again when its run is undone.
    using ItemGravado = std::tuple<int, int, int, int, QDate>;
    std::set<ItemGravado> itensNoBanco;
    {
        QMap<int, QList<int>> cuponsPorCaixa;
        for (const Chave& k : ordemItens) cuponsPorCaixa[k.second] << k.first;
        const QString sqlItens = QStringLiteral("select NRO_CUPOM, NRO_CX, NRO_ITEM, COD_MER, DATA_CUPOM from ITENSCUPOM where NRO_CUPOM %1 "
                                                "and NRO_CX = :x and NRO_ITEM is not null and COD_MER is not null and DATA_CUPOM is not null");
        const auto guarda = [&](vk::db::Query& q) {
            itensNoBanco.insert({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt(), q.value(4).toDate()});
        };
        for (auto c = cuponsPorCaixa.cbegin(); c != cuponsPorCaixa.cend(); ++c) {
            vk::dados::lePorCodigos(app.mainDb, &app.mainTx, sqlItens, {{QStringLiteral("x"), c.key()}}, c.value(), guarda);
            // Receipt numbers not above zero are no codes to read by range: each read alone.
            for (int n : std::set<int>(c.value().cbegin(), c.value().cend())) {
                if (n > 0) continue;
                vk::db::Query q(app.mainDb, &app.mainTx);
                q.setSql(QString(sqlItens).replace(QStringLiteral("%1"), QStringLiteral("= :c")));
                q.setParams({{QStringLiteral("c"), n}, {QStringLiteral("x"), c.key()}});
                for (q.Open(); !q.Eof(); q.Next()) guarda(q);
                q.Close();
            }
        }
    }
    // A receipt's items that cannot be stored refuse the receipt with them: the reason, or empty.
    const auto itemRecusado = [&](const QList<Item>& lista) -> QString {
        for (const Item& it : lista)
            if (!it.data.isValid())
                return QString::fromUtf8("o item %1 (registro %2 de ItensVenda) não tem data de venda").arg(it.item).arg(it.linha);
        return {};
    };
    // The day's stock moves as one batch: the stock settings and the products' shared stock and
    // kind read once for the day, the waiting moves applied at its first move. A receipt that fails
    // starts a new one, so the moves it undid are applied again at the next.
    std::shared_ptr<void> loteDoDia = funcoes->loteDoCupom({});
    const auto novoLote = [&] {
        loteDoDia.reset();
        loteDoDia = funcoes->loteDoCupom({});
    };
    // Receipts are committed in runs (`grupo`, one transaction for up to kCuponsPorGravacao of
    // them), each receipt its own operation inside it: one that fails goes back to its savepoint
    // alone; the run's rows and their coupons, the mark that a receipt is stored, become permanent
    // together at the run's commit. `doGrupo` waits for it: what it stored counts only then.
    struct Pendente {
        std::optional<Venda> venda;
        QList<Item> faltam;
        int codCli = 0;
    };
    std::optional<Operacao> grupo;
    QList<Pendente> doGrupo;
    QHash<int, QVariantMap> valoresDoDia; // the products' values, read once (valoresDosProdutos)
    int noGrupo = 0;
    bool grupoPerdido = false; // a receipt's work could not be undone alone: the run is undone whole
    const auto lembra = [&](const Pendente& p, bool gravado) {
        for (const Item& it : p.faltam) {
            const ItemGravado g{it.cupom, it.caixa, it.item, it.produto, it.data};
            if (gravado) itensNoBanco.insert(g);
            else itensNoBanco.erase(g);
        }
        if (p.venda) {
            if (const auto dia = cuponsDoDia.find(p.venda->data); dia != cuponsDoDia.end()) {
                if (gravado) dia->second.insert({p.venda->cupom, p.venda->caixa});
                else dia->second.erase({p.venda->cupom, p.venda->caixa});
            }
        }
    };
    // Stores what is missing of one receipt in one operation (part of the open run, if any): its
    // coupon (when `v`), instalments and every item with its stock, or nothing. The item being
    // stored names the failure.
    const auto gravaUm = [&](const Pendente& p) {
        const Venda* v = p.venda ? &*p.venda : nullptr;
        const QList<Item>& faltam = p.faltam;
        const Item* atual = nullptr;
        std::optional<Operacao> op;
        try {
            op.emplace(ctx);
            QList<int> produtos;
            for (const Item& it : faltam) produtos << it.produto;
            const std::shared_ptr<void> lote = funcoes->loteDoCupom(produtos);
            // Each product's row moves once, at its first item, by all its items of the receipt
            // (the last sale date their last one's), when that leaves what moves item by item leave.
            QHash<int, MovimentoEstoque> porProduto;
            const bool juntos = funcoes->movimentoPorCupom();
            if (juntos)
                for (const Item& it : faltam) {
                    MovimentoEstoque& m = porProduto[it.produto];
                    m.quantidade += it.quantidade;
                    m.data = it.data;
                }
            valoresDosProdutos(op->aplicativo(), produtos, valoresDoDia);
            if (v) gravaCupom(*op, ctx, *funcoes, caixa, *v, opcoes.planoContas);
            for (const Item& it : faltam) {
                atual = &it;
                std::optional<MovimentoEstoque> estoque;
                if (!juntos) estoque = MovimentoEstoque{it.quantidade, it.data};
                else if (porProduto.contains(it.produto)) estoque = porProduto.take(it.produto);
                gravaItem(*op, *funcoes, caixa, it, p.codCli, estoque ? &*estoque : nullptr, valoresDoDia.value(it.produto));
            }
            atual = nullptr;
            op->commit().exige();
            lembra(p, true);
            return true;
        } catch (const std::exception& e) {
            try {
                if (op) op->desfaz();
            } catch (...) {
                if (op && op->aninhada()) grupoPerdido = true;
            }
            op.reset();
            ++falhas;
            novoLote();
            const int cupom = v ? v->cupom : faltam.first().cupom;
            r.mensagens << (atual ? QString::fromUtf8("O cupom %1 do caixa %2 não foi gravado (item %3, registro %4 de ItensVenda): %5")
                                        .arg(cupom)
                                        .arg(caixa.nro)
                                        .arg(atual->item)
                                        .arg(atual->linha)
                                        .arg(motivo(e))
                                  : QString::fromUtf8("O cupom %1 do caixa %2 não foi gravado: %3").arg(cupom).arg(caixa.nro).arg(motivo(e)));
            return false;
        }
    };
    const auto conta = [&](const Pendente& p) {
        if (p.venda) ++r.cupons;
        r.itens += int(p.faltam.size());
    };
    // Ends the open run: committed, what it stored counts; refused (or a receipt in it not undone
    // alone), the whole run is undone and each of its receipts stored again alone, so only the one
    // the database refuses stays out, named.
    const auto fechaGrupo = [&] {
        if (!grupo) return;
        bool feito = false;
        if (!grupoPerdido) {
            try {
                feito = bool(grupo->commit());
            } catch (const std::exception&) {
            }
        }
        if (!feito) {
            try {
                grupo->desfaz();
            } catch (...) {
            }
        }
        grupo.reset();
        const QList<Pendente> lista = std::move(doGrupo);
        doGrupo.clear();
        noGrupo = 0;
        grupoPerdido = false;
        if (feito) {
            for (const Pendente& p : lista) conta(p);
            return;
        }
        novoLote();
        for (const Pendente& p : lista) lembra(p, false);
        for (const Pendente& p : lista)
            if (gravaUm(p)) conta(p);
    };
    const auto grava = [&](const Venda* v, const QList<Item>& faltam, int codCli) {
        if (!grupo) grupo.emplace(ctx);
        Pendente p{v ? std::optional<Venda>(*v) : std::nullopt, faltam, codCli};
        if (gravaUm(p)) doGrupo << std::move(p);
        if (++noGrupo >= kCuponsPorGravacao) fechaGrupo();
    };
    const auto faltando = [&](const Chave& k) {
        QList<Item> f;
        const QList<Item> lista = itensDoCupom.value(k);
        if (lista.isEmpty()) return f;
        for (const Item& it : lista)
            if (itensNoBanco.count({it.cupom, it.caixa, it.item, it.produto, it.data}) == 0) f << it;
        return f;
    };

    // The items' bar steps by each receipt's items, whatever became of them.
    const auto avancaItens = [&](const Chave& k) {
        for (qsizetype j = 0; j < itensDoCupom.value(k).size(); ++j) barra(2, 3);
    };
    barra(1, 2, int(vendas.size()));
    qsizetype itensVendidos = 0;
    for (const QList<Item>& lista : itensDoCupom) itensVendidos += lista.size();
    barra(2, 2, int(itensVendidos));
    QSet<Chave> dosCupons; // keys of the receipt rows: their items go only with them
    for (const Venda& v : vendas) {
        barra(1, 3);
        if (parar()) {
            fechaGrupo();
            r.estado = FechamentoDoCaixa::Interrompido;
            return;
        }
        if (v.cupom <= 0 || v.subTot.sign() <= 0) continue;
        const Chave k{v.cupom, v.caixa};
        if (!dosCupons.contains(k)) avancaItens(k);
        dosCupons.insert(k);
        if (opcoes.cupom) opcoes.cupom(v.cupom);
        r.maiorCupom = qMax(r.maiorCupom, v.cupom);
        if (v.forma != 3) r.vendasAVista = r.vendasAVista + v.subTot;
        QString recusa;
        if (!v.data.isValid()) recusa = QString::fromUtf8("não tem data de venda");
        else if (const QString plano = planoRecusado(v); !plano.isEmpty()) recusa = plano;
        else recusa = itemRecusado(itensDoCupom.value(k));
        if (!recusa.isEmpty()) {
            ++falhas;
            r.mensagens << QString::fromUtf8("O cupom %1 do caixa %2 não foi gravado: %3.").arg(v.cupom).arg(caixa.nro).arg(recusa);
            continue;
        }
        const bool gravado = cupomGravado(v);
        const QList<Item> faltam = faltando(k);
        if (gravado && faltam.isEmpty()) continue;
        grava(gravado ? nullptr : &v, faltam, v.codCli);
    }
    // Items whose receipt is not a row of the day's sales (or one of nothing sold): each
    // receipt's items together.
    for (const Chave& k : ordemItens) {
        if (dosCupons.contains(k)) continue;
        if (parar()) {
            fechaGrupo();
            r.estado = FechamentoDoCaixa::Interrompido;
            return;
        }
        if (opcoes.cupom) opcoes.cupom(k.first);
        avancaItens(k);
        if (const QString recusa = itemRecusado(itensDoCupom.value(k)); !recusa.isEmpty()) {
            ++falhas;
            r.mensagens << QString::fromUtf8("Os itens do cupom %1 do caixa %2 não foram gravados: %3.").arg(k.first).arg(caixa.nro).arg(recusa);
            continue;
        }
        const QList<Item> faltam = faltando(k);
        if (!faltam.isEmpty()) grava(nullptr, faltam, 0);
    }
    fechaGrupo();
    r.leuVendas = true;
    r.estado = falhas == 0 ? FechamentoDoCaixa::Fechado : FechamentoDoCaixa::Incompleto;
}

FechamentoDoCaixa FechaCaixa(const Contexto& ctx, const Caixa& caixa, const OpcoesFechamento& opcoes)
{
    FechamentoDoCaixa r;
    QString msg;
    if (!CaixaLiberado(caixa.pasta, caixa.pastaServidor, &msg)) {
        r.estado = FechamentoDoCaixa::NaoLiberado;
        if (!msg.isEmpty()) r.mensagens << msg;
        else r.mensagens << QString::fromUtf8("Não foi possível copiar o FluxoCx.txt do caixa %1 para %2.").arg(caixa.nro).arg(caixa.pastaServidor);
        return r;
    }
    const QString backup = PastaBackup(caixa.pasta, opcoes.hoje, SegundosDoDia());
    const QStringList padroes{QStringLiteral("Config"), QStringLiteral("Vendas"), QStringLiteral("ItensVenda")};
    bool todos = !backup.isEmpty();
    for (const QString& p : padroes) {
        bool achou = false;
        for (const QFileInfo& f : QDir(caixa.pasta).entryInfoList(QDir::Files))
            achou = achou || f.fileName().startsWith(p + QLatin1Char('.'), Qt::CaseInsensitive);
        todos = todos && achou;
    }
    if (!todos) {
        r.estado = FechamentoDoCaixa::SemArquivos;
        r.mensagens << kMsgSemArquivosVenda;
        return r;
    }
    QStringList erros;
    for (const QString& p : padroes) CopiaPadrao(caixa.pasta, p, backup, &erros);
    for (const QString& p : padroes) CopiaPadrao(caixa.pasta, p, caixa.pastaServidor, &erros);
    if (!erros.isEmpty()) {
        r.estado = FechamentoDoCaixa::SemArquivos;
        r.mensagens << erros;
        return r;
    }
    try {
        GravaVendas(ctx, caixa, opcoes, r);
    } catch (const vk::dbf::DbfError& e) {
        r.estado = FechamentoDoCaixa::Incompleto;
        r.mensagens << e.message();
        return r;
    }
    if (r.estado == FechamentoDoCaixa::Interrompido) {
        r.mensagens << QString::fromUtf8("Fechamento do caixa %1 interrompido: as vendas gravadas ficam; o caixa continua aberto.").arg(caixa.nro);
        return r;
    }
    if (r.estado != FechamentoDoCaixa::Fechado) {
        r.mensagens << QString::fromUtf8("O caixa %1 continua aberto: há vendas que não foram gravadas.").arg(caixa.nro);
        return r;
    }
    if (opcoes.marcaNoLancamento) return r;
    Operacao op(ctx);
    GravaEstadoCaixa(op.aplicativo(), caixa.nro, true, r.maiorCupom);
    const vk::Gravacao g = op.commit();
    if (!g) {
        r.estado = FechamentoDoCaixa::Incompleto;
        r.mensagens << g.motivo();
    }
    return r;
}

bool LancaVendasAVista(const Contexto& ctx, BibliotecaFechamento& biblioteca, const QString& conta, int contaDinheiro,
                       const QDate& data, const vk::Decimal& total, const QList<CaixaLido>& caixas, QString* erro)
{
    try {
        Operacao op(ctx);
        if (!biblioteca.lancaCaixaGeral(op, conta, kHistoricoFechamento, total, data, contaDinheiro)) {
            if (erro) *erro = QStringLiteral("Plano de contas invalido.");
            return false;
        }
        for (const CaixaLido& c : caixas) GravaEstadoCaixa(op.aplicativo(), c.nro, true, c.maiorCupom);
        const vk::Gravacao g = op.commit();
        if (!g && erro) *erro = g.motivo();
        return bool(g);
    } catch (const vk::db::DbError&) {
        if (erro) erro->clear(); // the window shows the standard "not stored" message, never the engine's
        return false;
    }
}

} // namespace vk::caixas
