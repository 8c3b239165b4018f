#include "ArquivosBase.h"

#include "data/ConfigGeral.h"
#include "data/dtmAplicativo.h"
#include "data/dtmGerencia.h"
#include "data/dtmReceber.h"
#include "platform/db/Query.h"
#include "platform/dbf/DbfTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>

namespace vk::caixas {

int DiasTolerancia(ConfigGeralStore& config, const vk::Decimal& rendaC)
{
    if (rendaC.sign() > 0) return int(rendaC.toInt64(vk::Rounding::TowardZero));
    // Read as "0" followed by the setting: an empty setting is 0.
    const auto d = vk::Decimal::fromString(QStringLiteral("0") + config.Busca_Valor_Referencia(QStringLiteral("edtDiasToler")).trimmed());
    return d ? int(d->toInt64()) : 0;
}

QString LoadValorDebito(TdtmReceber& receber, ConfigGeralStore& config, int codCliente, int diasTolerancia, const QDate& hoje)
{
    receber.dtmConectBanco(true);
    const auto soma = [&](bool vencido) {
        vk::db::Query q(receber.mainDb, &receber.mainTx);
        q.setSql(QStringLiteral("select sum(VLR_SALDO) from CONTASARECEBER where COD_CLI = :c") +
                 (vencido ? QStringLiteral(" and DATA_VEN <= :d") : QString()));
        q.setParam(QStringLiteral("c"), codCliente);
        if (vencido) q.setParam(QStringLiteral("d"), hoje.addDays(-diasTolerancia));
        q.Open();
        const vk::Decimal v = q.Eof() ? vk::Decimal() : q.Fields(0).AsDecimal();
        q.Close();
        return v.normalized().toString();
    };
    const QString vencido = config.Busca_Valor_Referencia(QStringLiteral("chk_Envia_Sldo_cli")) == QLatin1String("SIM")
                                ? soma(true)
                                : QStringLiteral("0");
    return vencido + QLatin1Char('^') + soma(false);
}

QList<ProdutoCaixa> ProdutosParaCaixa(const Contexto& ctx, bool enviaSemValor)
{
    TdtmAplicativo& app = *ctx.aplicativo;
    app.dtmConectBanco(true);
    vk::db::Query q(app.mainDb, &app.mainTx);
    q.setSql(QStringLiteral("select COD_BAR, APE_CUP, UNI_MER, ICM_PROG, VLR_VEN, VLR_PROMO, CTRL_PER_PROMO, "
                            "DATA_INI_PROMO, DATA_FIM_PROMO, COD_RED, FOTO_PRODUTO, COD_NCM from MERCADORIAS "
                            "where PRO_ATIVO = 'T' order by COD_RED"));
    q.Open();
    QList<ProdutoCaixa> lista;
    for (; !q.Eof(); q.Next()) {
        ProdutoCaixa p;
        p.codBar = q.Fields(0).AsString();
        p.apeCup = q.Fields(1).AsString();
        p.uniMer = q.Fields(2).AsString();
        p.icmProg = q.Fields(3).AsString();
        p.vlrVen = q.Fields(4).AsDecimal();
        p.vlrPromo = q.Fields(5).AsDecimal();
        p.ctrlPerPromo = q.Fields(6).AsString();
        p.iniPromo = q.Fields(7).AsDate();
        p.fimPromo = q.Fields(8).AsDate();
        p.codRed = q.Fields(9).AsInteger();
        p.foto = q.Fields(10).AsString();
        p.codNcm = q.Fields(11).AsString();
        if (ProdutoVaiAoCaixa(p, enviaSemValor)) lista.append(p);
    }
    q.Close();
    return lista;
}

QList<ClienteCaixa> ClientesParaCaixa(const Contexto& ctx, const QDate& hoje)
{
    TdtmReceber& rec = *ctx.atual(&Contexto::receber);
    rec.dtmConectBanco(true);
    vk::db::Query q(rec.mainDb, &rec.mainTx);
    q.setSql(QStringLiteral("select CODIGO, NOME, TIPOCLI, CPF, CNPJ, ENDERECO, CIDADE, LIMITE, CREDITO, EMPRESA, "
                            "RENDA_C, NRO_CARTAO from CLIENTES where ATIVO = 'A' order by CODIGO"));
    q.Open();
    QList<ClienteCaixa> lista;
    for (; !q.Eof(); q.Next()) {
        ClienteCaixa c;
        c.codigo = q.Fields(0).AsInteger();
        c.nome = q.Fields(1).AsString();
        c.tipoCli = q.Fields(2).AsString();
        c.cpf = q.Fields(3).AsString();
        c.cnpj = q.Fields(4).AsString();
        c.endereco = q.Fields(5).AsString();
        c.cidade = q.Fields(6).AsString();
        c.limite = q.Fields(7).AsDecimal();
        c.credito = q.Fields(8).AsString();
        c.empresa = q.Fields(9).AsString();
        c.rendaC = q.Fields(10).AsDecimal();
        c.nroCartao = q.Fields(11).AsString();
        lista.append(c);
    }
    q.Close();
    for (ClienteCaixa& c : lista) {
        const QString par = LoadValorDebito(rec, *ctx.config, c.codigo, DiasTolerancia(*ctx.config, c.rendaC), hoje);
        c.vencido = par.section(QLatin1Char('^'), 0, 0);
        c.total = par.section(QLatin1Char('^'), 1, 1);
    }
    return lista;
}

EmpresaCaixa EmpresaAtual(const Contexto& ctx)
{
    TdtmGerencia& ger = *ctx.gerencia;
    EmpresaCaixa e;
    vk::db::Query q(ger.mainDb, &ger.mainTx);
    q.setSql(QStringLiteral("select NOME, ENDERECO, CIDADEUF, FONE1, CNPJ, IE from EMPRESA where CODIGO = :c"));
    q.setParam(QStringLiteral("c"), ger.CodigoEmpresa());
    q.Open();
    if (!q.Eof()) {
        e.nome = q.Fields(0).AsString();
        e.endereco = q.Fields(1).AsString();
        e.cidadeUf = q.Fields(2).AsString();
        e.fone1 = q.Fields(3).AsString();
        e.cnpj = q.Fields(4).AsString();
        e.ie = q.Fields(5).AsString();
    }
    q.Close();
    return e;
}

OpcoesFrente OpcoesDaFrente(const Contexto& ctx)
{
    ConfigGeralStore& c = *ctx.config;
    OpcoesFrente o;
    o.tamCodBarBal = c.Busca_Valor_Referencia(QStringLiteral("edtTamCodBarBal"));
    o.cartaoFidelidade = c.BuscaSimNao(QStringLiteral("chkcartao_fid"));
    o.informarDadosCliente = c.BuscaSimNao(QStringLiteral("chkinformardadoscli"));
    o.valorAcimaDe = c.BuscaValor(QStringLiteral("edtValoracimade"));
    o.caminhoBanco = ctx.aplicativo->mainDb.params().database;
    return o;
}

namespace {

QString digitos(const QString& t)
{
    QString d;
    for (const QChar c : t)
        if (c.isDigit()) d += c;
    return d.isEmpty() ? QStringLiteral("0") : d;
}

} // namespace

namespace {

void grava(const QString& pasta, const QString& nome, const QStringList& linhas, QStringList& erros)
{
    QString erro;
    if (!GravaTextoCaixa(pasta, nome, linhas, &erro)) erros << erro;
}

} // namespace

bool PreencheTabela(const QString& pasta, const QString& nome, QStringList& erros, const std::function<void(vk::dbf::Table&)>& preenche)
{
    const QString arquivo = vk::dbf::findNoCase(pasta, nome);
    if (arquivo.isEmpty()) {
        erros << QString::fromUtf8("A tabela %1 não foi encontrada na pasta %2.").arg(nome, pasta);
        return false;
    }
    // A table reaches the desks whole or not at all: it is filled in a copy beside it (a name
    // no pattern copy takes) and put in its place only when every row went in.
    const QFileInfo info(arquivo);
    const QString novo = info.dir().filePath(QStringLiteral("~") + info.fileName() + QStringLiteral(".tmp"));
    try {
        // Held meanwhile: a desk program using it is told, and nothing changes.
        const vk::dbf::Table atual = vk::dbf::Table::open(arquivo);
        QFile::remove(novo);
        if (!QFile::copy(arquivo, novo))
            throw vk::dbf::DbfError(QString::fromUtf8("Não foi possível preparar a tabela %1 na pasta %2.").arg(info.fileName(), pasta));
        {
            vk::dbf::Table t = vk::dbf::Table::open(novo, info.fileName());
            t.zap();
            if (preenche) preenche(t);
        }
        std::error_code ec;
        std::filesystem::rename(novo.toStdString(), arquivo.toStdString(), ec); // replaces at once
        if (ec) throw vk::dbf::DbfError(QString::fromUtf8("Não foi possível gravar a tabela %1 na pasta %2.").arg(info.fileName(), pasta));
        return true;
    } catch (const vk::dbf::DbfError& e) {
        QFile::remove(novo);
        erros << e.message() + QString::fromUtf8(" A tabela %1 ficou como estava.").arg(info.fileName());
        return false;
    } catch (...) {
        QFile::remove(novo);
        throw;
    }
}

void LinhaDaTabela(const QString& qual, const std::function<void()>& grava)
{
    try {
        grava();
    } catch (const vk::dbf::DbfError& e) {
        throw vk::dbf::DbfError(qual + QStringLiteral(": ") + e.message());
    }
}

QStringList CreateTxtMercadoria(const QList<ProdutoCaixa>& produtos, const QString& pasta, const OpcoesBase& opcoes, bool marcaVazio)
{
    QStringList erros;
    QStringList merc{produtos.isEmpty() && marcaVazio ? kMarcaVazio : kMarcaComLinhas}, imposto;
    for (const ProdutoCaixa& p : produtos) {
        merc << LinhaMercadoria(p, opcoes.hoje);
        const vk::Decimal aprox = opcoes.impostoAproximado ? opcoes.impostoAproximado(p.codNcm) : vk::Decimal();
        imposto << LinhaImpostoMer(p.codRed, aprox);
    }
    grava(pasta, QStringLiteral("Mercadorias.txt"), merc, erros);
    grava(pasta, QStringLiteral("ImpostoMer.txt"), imposto, erros);
    return erros;
}

QStringList CreateTxtCliente(const QList<ClienteCaixa>& clientes, const QString& pasta, const OpcoesBase& opcoes, bool marcaVazio)
{
    QStringList erros;
    QStringList cli{clientes.isEmpty() && marcaVazio ? kMarcaVazio : kMarcaComLinhas}, senhas;
    for (const ClienteCaixa& c : clientes) {
        cli << LinhaCliente(c);
        senhas << LinhaSenhaCli(c, opcoes.abertura);
    }
    grava(pasta, QStringLiteral("Clientes.txt"), cli, erros);
    grava(pasta, QStringLiteral("SenhaCli.txt"), senhas, erros);
    return erros;
}

QStringList GeraArquivosBase(const Contexto& ctx, const QString& pastaBase, const OpcoesBase& opcoes)
{
    const QList<ProdutoCaixa> produtos = ProdutosParaCaixa(ctx, opcoes.enviaSemValor);
    const QList<ClienteCaixa> clientes = ClientesParaCaixa(ctx, opcoes.hoje);
    const EmpresaCaixa empresa = EmpresaAtual(ctx);
    QStringList erros = CreateTxtMercadoria(produtos, pastaBase, opcoes, true);
    erros << CreateTxtCliente(clientes, pastaBase, opcoes, true);
    grava(pastaBase, QStringLiteral("Cabecalho.txt"), LinhasCabecalho(empresa), erros);
    grava(pastaBase, QStringLiteral("configFrente.ini"), LinhasConfigFrente(empresa, OpcoesDaFrente(ctx)), erros);

    PreencheTabela(pastaBase, QStringLiteral("Mercadorias.dbf"), erros, [&](vk::dbf::Table& t) {
        for (const ProdutoCaixa& p : produtos)
            LinhaDaTabela(QString::fromUtf8("Produto %1 (%2)").arg(p.codRed).arg(p.apeCup.trimmed()), [&] {
                vk::dbf::Record r = t.blank();
                r.set(QStringLiteral("Cod_Bar"), p.codBar);
                r.set(QStringLiteral("Ape_Mer"), p.apeCup);
                r.set(QStringLiteral("Uni_Ven"), p.uniMer);
                r.set(QStringLiteral("Pro_Icm"), p.icmProg);
                r.set(QStringLiteral("Vlr_Ven"), PrecoDoCaixa(p, opcoes.hoje));
                r.set(QStringLiteral("Cod_Mer"), p.codRed);
                r.set(QStringLiteral("Foto"), p.foto);
                t.append(r);
            });
    });
    PreencheTabela(pastaBase, QStringLiteral("Clientes.dbf"), erros, [&](vk::dbf::Table& t) {
        for (const ClienteCaixa& c : clientes)
            LinhaDaTabela(QString::fromUtf8("Cliente %1 (%2)").arg(c.codigo).arg(c.nome.trimmed()), [&] {
                vk::dbf::Record r = t.blank();
                r.set(QStringLiteral("Cod_Cli"), c.codigo);
                r.set(QStringLiteral("Nom_Cli"), c.nome.left(40));
                r.set(QStringLiteral("Cgc_Cpf"), c.documento());
                r.set(QStringLiteral("End_1"), c.endereco.left(40));
                r.set(QStringLiteral("End_2"), c.cidade.left(40));
                r.set(QStringLiteral("Lim_Cre"), c.limite);
                r.set(QStringLiteral("Vlr_Deb"), c.total);
                r.set(QStringLiteral("Credito"), vk::Decimal::parse(digitos(c.credito)));
                t.append(r);
            });
    });
    return erros;
}

} // namespace vk::caixas
