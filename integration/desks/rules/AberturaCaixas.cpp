#include "AberturaCaixas.h"

#include "base/frmfuncvkq.h"
#include "data/ConfigGeral.h"
#include "data/Operacao.h"
#include "data/RecordApi.h"
#include "data/dtmAplicativo.h"
#include "data/dtmConfig.h"
#include "platform/db/Query.h"
#include "platform/dbf/DbfTable.h"

#include <QDir>
#include <QFileInfo>

namespace vk::caixas {

bool CopiaPadrao(const QString& origem, const QString& nome, const QString& destino, QStringList* erros)
{
    const QString prefixo = nome + QLatin1Char('.');
    const QFileInfoList destinoAtual = QDir(destino).entryInfoList(QDir::Files | QDir::Hidden);
    bool ok = true;
    for (const QFileInfo& f : QDir(origem).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
        if (!f.fileName().startsWith(prefixo, Qt::CaseInsensitive) || f.isSymLink() || !f.isFile()) continue;
        QString alvo = QDir(destino).filePath(f.fileName());
        for (const QFileInfo& d : destinoAtual)
            if (d.fileName().compare(f.fileName(), Qt::CaseInsensitive) == 0) { alvo = d.filePath(); break; }
        if (!CopiaArquivo(f.filePath(), alvo)) {
            ok = false;
            if (erros) *erros << QStringLiteral("Não foi possível copiar %1 para %2.").arg(f.filePath(), destino);
        }
    }
    return ok;
}

QVector<QString> MapaTributos(RecordApi& principal, int nroCaixa)
{
    QVector<QString> mapa(15, QStringLiteral("  "));
    vk::db::Query aliq(principal.mainDb, &principal.mainTx);
    aliq.setSql(QStringLiteral("select first 1 ALIQUOTA from ALIQUOTAS where COD_PROG = :c"));
    vk::db::Query trib(principal.mainDb, &principal.mainTx);
    trib.setSql(QStringLiteral("select PRO_ICM, ALI_ICM from MER_TRIBUTACAO where NRO_CAI = :n order by PRO_ICM"));
    trib.setParam(QStringLiteral("n"), nroCaixa);
    trib.Open();
    QList<QPair<QString, vk::Decimal>> doCaixa;
    for (; !trib.Eof(); trib.Next()) doCaixa.append({trib.Fields(0).AsString(), trib.Fields(1).AsDecimal()});
    trib.Close();
    for (int i = 0; i < 15; ++i) {
        const QString codigo = QString::number(i + 1).rightJustified(2, QLatin1Char('0'));
        aliq.setParam(QStringLiteral("c"), codigo);
        aliq.Open();
        const vk::Decimal taxa = aliq.Eof() ? vk::Decimal() : aliq.Fields(0).AsDecimal();
        aliq.Close();
        if (taxa.sign() <= 0) {
            mapa[i] = codigo;
            continue;
        }
        for (const auto& [pro, ali] : doCaixa)
            if (ali == taxa) { mapa[i] = pro; break; }
    }
    return mapa;
}

QString CodigoDoCaixa(const QVector<QString>& mapa, const QString& codigo)
{
    bool ok = false;
    const int n = codigo.trimmed().toInt(&ok);
    if (ok && n > 15) return codigo;
    for (int i = 0; i < mapa.size(); ++i)
        if (QString::number(i + 1).rightJustified(2, QLatin1Char('0')) == codigo) return mapa[i];
    return codigo;
}

QString LoadForma(RecordApi& principal, int nroCaixa, const QString& tipo, bool* gravaCheque)
{
    vk::db::Query q(principal.mainDb, &principal.mainTx);
    q.setSql(QStringLiteral("select first 1 COD_FOR, LOAD_CHQ from MER_FORMAS where NRO_CAI = :n and TIPO = :t order by CONTROL"));
    q.setParam(QStringLiteral("n"), nroCaixa);
    q.setParam(QStringLiteral("t"), tipo);
    q.Open();
    const QString codigo = q.Eof() ? QString() : q.Fields(0).AsString();
    if (gravaCheque) *gravaCheque = !q.Eof() && q.Fields(1).AsString() == QLatin1String("T");
    q.Close();
    return codigo;
}

bool CopiaUm(const QString& origem, const QString& nome, const QString& destino, const QString& nomeDestino)
{
    const QString fonte = vk::dbf::findNoCase(origem, nome);
    if (fonte.isEmpty()) return false;
    QString alvo = vk::dbf::findNoCase(destino, nomeDestino);
    if (alvo.isEmpty()) alvo = QDir(destino).filePath(nomeDestino);
    return CopiaArquivo(fonte, alvo);
}

const QStringList& TabelasDaBase()
{
    static const QStringList t{QStringLiteral("Clientes.Dbf"),   QStringLiteral("Config.Dbf"),     QStringLiteral("Formas.Dbf"),
                               QStringLiteral("ItensVenda.Dbf"), QStringLiteral("Vendas.Dbf"),     QStringLiteral("Tributacao.Dbf"),
                               QStringLiteral("Mercadorias.Dbf")};
    return t;
}

namespace {

QString ajuste(const Contexto& ctx, const char* chave)
{
    return ctx.configuracao().Busca_Valor_Referencia(QLatin1String(chave));
}

// A field of this workstation's settings row (empty when the program has none open).
QString daEstacao(const Contexto& ctx, const char* campo)
{
    TdtmConfig* c = ctx.configLoja;
    if (!c || !c->tblConfig.Active() || c->tblConfig.IsEmpty()) return {};
    return c->tblConfig.FieldByName(QLatin1String(campo)).AsString();
}

} // namespace

QStringList PreparaBase(const Contexto& ctx, const QString& pastaBase, const OpcoesBase& opcoes, const Andamento& andamento)
{
    QStringList erros;
    andamento.ajusta(2, TabelasDaBase().size());
    andamento.mostra(QStringLiteral("Zerando Tabelas"));
    // The customers and products are emptied as they are rebuilt, so that a failed rebuild
    // leaves them whole.
    for (const QString& t : TabelasDaBase()) {
        if (t != QLatin1String("Clientes.Dbf") && t != QLatin1String("Mercadorias.Dbf")) PreencheTabela(pastaBase, t, erros);
        andamento.ajusta(3);
    }
    andamento.mostra(QStringLiteral("Ajustando cadastro de Produtos"));
    erros << GeraArquivosBase(ctx, pastaBase, opcoes);
    andamento.ajusta(1);
    return erros;
}

QStringList ZeraTxtMercadoria(const QString& pasta)
{
    QStringList erros;
    for (const char* nome : {"Mercadorias.txt", "Clientes.txt"}) {
        QString erro;
        if (!GravaTextoCaixa(pasta, QLatin1String(nome), {kMarcaVazio}, &erro)) erros << erro;
    }
    return erros;
}

QStringList GravaTabelasDoCaixa(const Contexto& ctx, const Caixa& caixa, const Andamento& andamento)
{
    QStringList erros;
    TdtmAplicativo& app = ctx.modAplicativo();
    const QString pasta = caixa.pastaServidor;
    if (caixa.terminal()) {
        PreencheTabela(pasta, QStringLiteral("Config.Dbf"), erros, [&](vk::dbf::Table& t) {
            vk::dbf::Record r = t.blank();
            r.set(QStringLiteral("Nro_Cai"), caixa.nro);
            r.set(QStringLiteral("Nro_Serie"), caixa.nroSerie);
            r.set(QStringLiteral("DriveTXT"), caixa.driveTxt);
            t.append(r);
        });
        andamento.ajusta(1);
        return erros;
    }
    andamento.mostra(QString::fromUtf8("Ajustando configuração dos caixas"));
    // The passwords go as the settings keep them: enciphered, never in the clear.
    const QString senha = ajuste(ctx, "edtSenhaMer_FC");
    const QString senhaCancela = ajuste(ctx, "edtSenhaMer_Canc_Cp");
    bool chequeGrava = false;
    const QString din = LoadForma(app, caixa.nro, QStringLiteral("1"));
    const QString chq = LoadForma(app, caixa.nro, QStringLiteral("2"), &chequeGrava);
    const QString pra = LoadForma(app, caixa.nro, QStringLiteral("3"));
    const bool configOk = PreencheTabela(pasta, QStringLiteral("Config.Dbf"), erros, [&](vk::dbf::Table& t) {
        vk::dbf::Record r = t.blank();
        r.set(QStringLiteral("Nro_Cai"), caixa.nro);
        r.set(QStringLiteral("Operador"), caixa.operador);
        r.set(QStringLiteral("Nro_Cupom"), caixa.nroCupom);
        r.set(QStringLiteral("Cai_Lib"), true);
        r.set(QStringLiteral("Nro_Serie"), caixa.nroSerie);
        r.set(QStringLiteral("Porta"), caixa.porta);
        r.set(QStringLiteral("Btn_Din"), din);
        r.set(QStringLiteral("Btn_Chq"), chq);
        r.set(QStringLiteral("Btn_Pra"), pra);
        r.set(QStringLiteral("Senha"), senha);
        r.set(QStringLiteral("Mensagem1"), daEstacao(ctx, "MENS_CUPOM1"));
        r.set(QStringLiteral("Mensagem2"), daEstacao(ctx, "MENS_CUPOM2"));
        r.set(QStringLiteral("Mensagem3"), caixa.aliasBase);
        r.set(QStringLiteral("DriveTXT"), caixa.driveTxt);
        r.set(QStringLiteral("Lan_Chq"), chequeGrava);
        r.set(QStringLiteral("Senha2"), senhaCancela.isEmpty() ? senha : senhaCancela);
        t.append(r);
    });
    // It carries the supervisor passwords: its owner only, where the folder allows.
    if (configOk)
        QFile::setPermissions(vk::dbf::findNoCase(pasta, QStringLiteral("Config.Dbf")), QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    const QVector<QString> mapa = MapaTributos(app, caixa.nro);
    andamento.ajusta(2, 15);
    PreencheTabela(pasta, QStringLiteral("Tributacao.Dbf"), erros, [&](vk::dbf::Table& t) {
        for (int i = 1; i <= 15; ++i) {
            const QString codigo = QString::number(i).rightJustified(2, QLatin1Char('0'));
            vk::dbf::Record r = t.blank();
            r.set(QStringLiteral("Pro_Retag"), codigo);
            r.set(QStringLiteral("Pro_Caixa"), CodigoDoCaixa(mapa, codigo));
            t.append(r);
            andamento.ajusta(3);
        }
    });
    const QList<QVariantMap> formas = app.linhas(QStringLiteral("MER_FORMAS"), QStringLiteral("NRO_CAI = :n and TIPO = '0'"),
                                                 {{QStringLiteral("n"), caixa.nro}}, QStringLiteral("CONTROL"));
    PreencheTabela(pasta, QStringLiteral("Formas.Dbf"), erros, [&](vk::dbf::Table& t) {
        for (const QVariantMap& f : formas) {
            vk::dbf::Record r = t.blank();
            r.set(QStringLiteral("Cod_For"), f.value(QStringLiteral("COD_FOR")).toString());
            r.set(QStringLiteral("Nom_For"), f.value(QStringLiteral("NOM_FOR")).toString());
            r.set(QStringLiteral("Lan_Chq"), f.value(QStringLiteral("LOAD_CHQ")).toString() == QLatin1String("T"));
            r.set(QStringLiteral("Prazo"), f.value(QStringLiteral("PRAZO")).toInt());
            t.append(r);
        }
    });
    andamento.ajusta(1);
    return erros;
}

AberturaDoCaixa AbreCaixa(const Contexto& ctx, const Caixa& caixa, const Andamento& andamento)
{
    AberturaDoCaixa r;
    if (caixa.pasta.isEmpty() || vk::dbf::findNoCase(caixa.pasta, QStringLiteral("FluxoCx.txt")).isEmpty()) {
        r.estado = AberturaDoCaixa::Inalcancavel;
        r.mensagens << kMsgCaixaInalcancavel;
        return r;
    }
    QStringList& erros = r.mensagens;
    const QString base = caixa.pastaBase, servidor = caixa.pastaServidor, pasta = caixa.pasta;
    const auto padrao = [&](const QString& de, const char* nome, const QString& para) { CopiaPadrao(de, QLatin1String(nome), para, &erros); };
    const auto modelo = [&](const char* nome, const QString& para, const char* nomeDestino) {
        if (!CopiaUm(base, QLatin1String(nome), para, QLatin1String(nomeDestino)))
            erros << QStringLiteral("Arquivo ") + base + QLatin1String(nome) + QStringLiteral(" não localizado... ");
    };
    if (caixa.terminal()) {
        padrao(base, "Config", servidor);
        andamento.mostra(QStringLiteral("Transferindo Cadastro de Mercadorias"));
        padrao(base, "Mercadorias", pasta);
        erros << GravaTabelasDoCaixa(ctx, caixa, andamento);
        andamento.mostra(QStringLiteral("Transferindo ajuste de caixas"));
        padrao(servidor, "Config", pasta);
        // A terminal keeps its state, so it stays listed for the next opening.
        r.estado = erros.isEmpty() ? AberturaDoCaixa::Aberto : AberturaDoCaixa::Falhou;
        return r;
    }
    erros << ZeraTxtMercadoria(base);
    modelo("Config2.dbf", servidor, "Config.dbf");
    padrao(base, "Formas", servidor);
    padrao(base, "Tributacao", servidor);
    andamento.mostra(QStringLiteral("Transferindo Cadastro de Produtos"));
    padrao(base, "Clientes", pasta);
    modelo("Vendas2.dbf", pasta, "Vendas.dbf");
    padrao(base, "ItensVenda", pasta);
    padrao(base, "Mercadorias", pasta);
    for (const char* nome : {"Cabecalho.txt", "ConfigFrente.ini", "SenhaCli.txt", "ImpostoMer.txt"})
        if (!CopiaUm(base, QLatin1String(nome), pasta, QLatin1String(nome)))
            erros << QString::fromUtf8("Não foi possível copiar %1 para %2.").arg(base + QLatin1String(nome), pasta);
    erros << GravaTabelasDoCaixa(ctx, caixa, andamento);
    andamento.mostra(QStringLiteral("Transferindo ajuste de caixas"));
    padrao(servidor, "Config", pasta);
    padrao(servidor, "Formas", pasta);
    padrao(servidor, "Tributacao", pasta);
    if (!erros.isEmpty()) {
        // Something the desk needs is not there: it stays closed and listed.
        r.estado = AberturaDoCaixa::Falhou;
        return r;
    }
    Operacao op(ctx);
    GravaEstadoCaixa(op.aplicativo(), caixa.nro, false);
    const vk::Gravacao g = op.commit();
    if (!g) {
        erros << g.motivo();
        r.estado = AberturaDoCaixa::Falhou;
        return r;
    }
    r.estado = AberturaDoCaixa::Aberto;
    return r;
}

} // namespace vk::caixas
