#include "MdfeGravacao.h"

#include <base/Identificadores.h>
#include <base/frmfuncvkq.h>
#include <core/negocio/frmFuncoesAplicativo.h>
#include <core/rules/XmlNfeLeitor.h>
#include <data/Contexto.h>
#include <data/Operacao.h>
#include <data/dtmAplicativo.h>
#include <data/dtmNFE.h>
#include <data/dtmReceber.h>
#include <fiscal/nfe/ChaveAcesso.h>
#include <fiscal/nfe/EmitenteNfe.h>
#include <platform/db/Query.h>
#include <platform/db/Table.h>

namespace vk::mdfe {

using vk::Decimal;

namespace {

const QString kNaoGravada = QString::fromUtf8("Transação não efetuada, será revertida, favor tentar novamente.");

QVariant data(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); }

QString texto(const QVariantMap& l, const char* c) { return l.value(QLatin1String(c)).toString().trimmed(); }

Decimal decimal(const QVariantMap& l, const char* c) { return vk::decimalOf(l.value(QLatin1String(c))).value_or(Decimal()); }

// A key as stored: its letters and digits (the issuer's CNPJ may be alphanumeric).
QString limpaChave(const QString& k)
{
    QString out;
    for (QChar c : k.toUpper())
        if (c.isDigit() || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))) out += c;
    return out;
}

// The CEP's digits as a number: none or all zeros make 0.
bool cepVazio(const QString& cep) { return SoNumeros(cep).toULongLong() == 0; }

// The emitter's row of the fiscal settings for a company's CNPJ (the current row when the CNPJ
// is empty or matches none), as the fiscal-document console selects it.
QVariantMap emitente(TdtmNFE& nfe, const QString& cnpj, const QString& modelo)
{
    vk::nfe::EmitenteNfe e;
    e.AjustaCnpj_do_Emitente(nfe, cnpj, modelo);
    vk::db::Table& t = nfe.tblConfigNFE();
    if (t.Eof() && !t.IsEmpty()) t.First();
    QVariantMap l;
    if (t.IsEmpty()) return l;
    for (const char* c : {"UF_EMI", "MUN_EMI", "COD_MUN_EMI", "CEP_EMI"}) l.insert(QLatin1String(c), t.FieldByName(QLatin1String(c)).value());
    return l;
}

// An active customer (status "A"); an inactive one gives nothing.
QVariantMap clienteAtivo(const Contexto& ctx, int codigo)
{
    return ctx.modReceber().primeiraLinha(QStringLiteral("CLIENTES"), QStringLiteral("CODIGO = :c AND ATIVO = 'A'"), {{QStringLiteral("c"), codigo}});
}

MunicipioMdfe municipioCliente(const QVariantMap& c)
{
    return {texto(c, "UF"), texto(c, "CIDADE"), c.value(QStringLiteral("COD_IBGE")).toInt(), texto(c, "CEP")};
}

MunicipioMdfe municipioEmitente(const QVariantMap& e)
{
    return {texto(e, "UF_EMI"), texto(e, "MUN_EMI"), (QStringLiteral("0") + SoNumeros(texto(e, "COD_MUN_EMI"))).toInt(), texto(e, "CEP_EMI")};
}

} // namespace

int modeloDoEmissor(int tipoServ) { return tipoServ == 2 ? 55 : 57; }

QStringList validaDocumento(const DocumentoMdfe& d, const QList<DocumentoMdfe>& lista)
{
    QStringList m;
    const QString r = vk::nfe::Verifica_Chave_NFE(d.chave, QString(), QString(), QString(), QStringLiteral("\r\n"));
    if (r != QLatin1String("OK"))
        for (const QString& l : r.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) m << l.trimmed();
    else
        for (const DocumentoMdfe& o : lista)
            if (o.chave == d.chave) {
                m << kChaveRepetida;
                break;
            }
    if (d.numero < 1) m << QString::fromUtf8("Número não informado");
    if (d.vtot <= Decimal()) m << QString::fromUtf8("Valor não informado");
    if (d.serie < 0) m << QString::fromUtf8("Série inválida");
    return m;
}

void somaDocumento(MdfeDigitado& m, const DocumentoMdfe& d)
{
    m.vlrTotServ += d.vtot;
    m.vlrPesFrt += d.peso;
}

void tiraDocumento(MdfeDigitado& m, const DocumentoMdfe& d)
{
    m.vlrTotServ -= d.vtot;
    m.vlrPesFrt -= d.peso;
}

QStringList validaMdfe(const MdfeDigitado& m, bool empresaVisivel)
{
    QStringList r;
    auto se = [&r](bool falha, const char* t) {
        if (falha) r << QString::fromUtf8(t);
    };
    se(empresaVisivel && m.codEmp == 0, "Empresa não informada.");
    se(m.ufIni.trimmed().isEmpty() || m.cidIni.trimmed().isEmpty(), "Estado / Cidade inicial não informado.");
    se(m.ufFim.trimmed().isEmpty() || m.cidFim.trimmed().isEmpty(), "Estado / Cidade final não informado.");
    se(m.codMotor == 0, "Motorista não informado.");
    se(m.vlrTotServ <= Decimal(), "Valor total não informado.");
    se(m.documentos.isEmpty(), "E preciso informar ao menos uma NFE ou CTE.");
    se(m.veiculos[0] == 0, "Veículo de tração não informado.");
    se(m.tipoServ == 1 && m.codRemet == 0, "Contratante deve ser informado para tipo de emissor - Prestador de serviço");
    se(cepVazio(m.cepIni), "Cep de carregamento inválido");
    se(cepVazio(m.cepFim), "Cep de descarregamento inválido");
    // An insurance goes out as the authority's schema takes it: its responsible, the insurer's
    // name with a valid CNPJ whoever insures, the contracting party's CPF or CNPJ when it does.
    const QString resp = SoNumeros(m.cpfCnpjResp);
    if (m.respSeg > 0 || !m.nomeSeg.trimmed().isEmpty() || !SoNumeros(m.cnpjSeg).isEmpty() || !m.nroApol.trimmed().isEmpty() ||
        !m.nAver.trimmed().isEmpty()) {
        se(m.respSeg != 1 && m.respSeg != 2, "Seguro: responsável pelo seguro não informado.");
        se(m.nomeSeg.trimmed().isEmpty(), "Seguro: nome da seguradora não informado.");
        se(!vk::ident::cnpjValido(m.cnpjSeg), "Seguro: CNPJ da seguradora inválido ou não informado.");
        se(m.respSeg == 2 && !vk::ident::cpfValido(resp) && !vk::ident::cnpjValido(resp),
           "Seguro: CNPJ/CPF do responsável pela contratação inválido ou não informado.");
    }
    const int modelo = modeloDoEmissor(m.tipoServ);
    for (const DocumentoMdfe& d : m.documentos)
        if (d.modelo != modelo)
            r << QStringLiteral("Item de nota invalido para modelo de operacao ") + QString::number(d.modelo) + QStringLiteral(" chave= ") + d.chave;
    return r;
}

void seguroProposto(TdtmAplicativo& a, MdfeDigitado& m)
{
    m.nomeSeg.clear();
    m.nroApol.clear();
    m.cpfCnpjResp.clear();
    m.nAver.clear();
    m.cnpjSeg.clear();
    m.respSeg = 0;
    const QVariantMap ultimo = a.primeiraLinha(QStringLiteral("CTE"), QStringLiteral("MODELO_CTE = 58"), {}, QStringLiteral("NRO_CTE"),
                                               QStringLiteral("NRO_CTE DESC"));
    if (ultimo.isEmpty()) return;
    const QVariantMap s = a.primeiraLinha(QStringLiteral("CTE_ITEM"), QStringLiteral("ROTULO_ITEM = 'SEGURO' AND NRO_CTE = :n"),
                                          {{QStringLiteral("n"), ultimo.value(QStringLiteral("NRO_CTE"))}});
    if (s.isEmpty()) return;
    m.nomeSeg = texto(s, "NOME_SEG");
    m.nroApol = texto(s, "NRO_APOL");
    m.respSeg = s.value(QStringLiteral("RESP_SEG")).toInt();
    const QString resp = SoNumeros(texto(s, "CPFCNPJ_RESP"));
    if (!resp.isEmpty()) m.cpfCnpjResp = FormataMascara(resp, resp.size() < 12 ? QStringLiteral("CPF") : QStringLiteral("CNPJ"));
    m.nAver = texto(s, "CHAVE_NFE");
    const QString cnpj = SoNumeros(texto(s, "TIPO_MEDIDA"));
    if (!cnpj.isEmpty()) m.cnpjSeg = FormataMascara(cnpj, QStringLiteral("CNPJ"));
}

QString load_cep(TdtmNFE& nfe, const QString& cidade, const QString& uf)
{
    const QVariantMap c = nfe.primeiraLinha(QStringLiteral("CEP"), QStringLiteral("NOM_CID = :c AND UF_CID = :u"),
                                            {{QStringLiteral("c"), cidade.left(30)}, {QStringLiteral("u"), uf.left(2)}}, QStringLiteral("CEP_6"));
    if (c.isEmpty()) return QStringLiteral("00.000-000");
    return FormataMascara(texto(c, "CEP_6") + QStringLiteral("000"), QStringLiteral("CEP"));
}

void add_Mun_in_Mun_fim(MdfeDigitado& m, TdtmNFE& nfe, const QString& modelo, const MunicipioMdfe& ini, const MunicipioMdfe& fim)
{
    auto cep = [&](const MunicipioMdfe& x) {
        return modelo == QLatin1String("55") ? FormataMascara(x.cep, QStringLiteral("CEP")) : load_cep(nfe, x.cidade, x.uf);
    };
    if (m.codMunCar == 0) {
        m.ufIni = ini.uf;
        m.cidIni = ini.cidade;
        m.codMunCar = ini.codigo;
        m.cepIni = cep(ini);
    }
    if (m.codMunDesc == 0) {
        m.ufFim = fim.uf;
        m.cidFim = fim.cidade;
        m.codMunDesc = fim.codigo;
        m.cepFim = cep(fim);
    }
}

DocumentoLido documentoDoXml(const QString& caminho, int tipoServ)
{
    DocumentoLido r;
    XmlNfe x;
    try {
        x = XML_LerArquivo(caminho);
    } catch (const XmlNfeErro& e) {
        r.erro = e.mensagem();
        return r;
    }
    const QString modelo = x.Xml_mod.trimmed();
    const bool cabe = (modelo == QLatin1String("55") && tipoServ == 2) || (modelo == QLatin1String("57") && tipoServ == 1);
    if (!cabe) {
        r.erro = QStringLiteral("Modelo de documento ") + modelo + QString::fromUtf8(" não permitido para tipo de emissor");
        return r;
    }
    DocumentoMdfe& d = r.documento;
    d.modelo = modelo.toInt();
    d.numero = x.Xml_nNF.toInt();
    d.serie = x.Xml_serie.toInt();
    d.data = QDate::fromString(x.Xml_dEmi, QStringLiteral("dd/MM/yyyy"));
    d.chave = limpaChave(x.Xml_Chave);
    d.vprod = d.vtot = XML_Valor(x.Xml_vNF);
    r.produto = x.Xml_xProd;
    r.modelo = modelo;
    // An NF-e carries no route: only its CEPs reach the manifest.
    const bool cte = modelo == QLatin1String("57");
    r.ini = {cte ? x.Xml_UFIni : QString(), cte ? x.Xml_xMunIni : QString(), cte ? x.Xml_cMunIni.toInt() : 0, x.emitente.CEP};
    r.fim = {cte ? x.Xml_UFFim : QString(), cte ? x.Xml_xMunFim : QString(), cte ? x.Xml_cMunFim.toInt() : 0, x.dest.CEP};
    return r;
}

DocumentoLido documentoDoCte(const Contexto& ctx, TfrmFuncoesAplicativo& funcoes, int codigo)
{
    DocumentoLido r;
    const QVariantMap c = ctx.modAplicativo().primeiraLinha(QStringLiteral("CTE"), QStringLiteral("NRO_CTE = :n"), {{QStringLiteral("n"), codigo}});
    if (c.isEmpty()) {
        r.erro = QStringLiteral("CTE não encontrado.");
        return r;
    }
    DocumentoMdfe& d = r.documento;
    d.modelo = 57;
    d.numero = c.value(QStringLiteral("NRO_NOTA_CTE")).toInt();
    d.serie = c.value(QStringLiteral("SERIE_CTE")).toInt();
    d.data = c.value(QStringLiteral("DATA_EMI")).toDate();
    d.chave = limpaChave(texto(c, "CHAVE_CTE"));
    d.vprod = d.vtot = decimal(c, "VLR_TOT");
    d.peso = decimal(c, "VLR_PESO_VOL");
    r.produto = texto(c, "PROD_PREDOM");
    r.modelo = QStringLiteral("57");
    const QVariantMap desti = clienteAtivo(ctx, c.value(QStringLiteral("COD_DESTI")).toInt());
    const QString cnpj = funcoes.Load_CNPJ_Empresa(c.value(QStringLiteral("COD_EMP")).toInt());
    r.ini = municipioEmitente(emitente(ctx.modNfe(), cnpj, QStringLiteral("57")));
    r.fim = municipioCliente(desti);
    return r;
}

DocumentoLido documentoDaNota(const Contexto& ctx, TfrmFuncoesAplicativo& funcoes, int nroVen)
{
    DocumentoLido r;
    TdtmAplicativo& a = ctx.modAplicativo();
    const QVariantMap n = a.primeiraLinha(QStringLiteral("NOTA_FISCAL"), QStringLiteral("NRO_VEN = :n"), {{QStringLiteral("n"), nroVen}});
    if (n.isEmpty()) {
        r.erro = QString::fromUtf8("Nota fiscal não encontrada.");
        return r;
    }
    const QVariantMap corpo = a.primeiraLinha(QStringLiteral("OBSCORPONOTA"), QStringLiteral("NRO_VEN = :n AND COD_CLI = :c"),
                                              {{QStringLiteral("n"), nroVen}, {QStringLiteral("c"), n.value(QStringLiteral("COD_CLI"))}});
    DocumentoMdfe& d = r.documento;
    d.modelo = 55;
    d.numero = n.value(QStringLiteral("NRO_NOTA")).toInt();
    d.serie = n.value(QStringLiteral("SERIE_NFE")).toInt();
    d.data = n.value(QStringLiteral("DATA_EMI")).toDate();
    d.vprod = decimal(n, "VLR_PRO");
    d.vtot = decimal(n, "VLR_TOTAL");
    d.peso = decimal(corpo, "PESO_BRUTO");
    r.modelo = QStringLiteral("55");
    const QString cnpj = funcoes.Load_CNPJ_Empresa(n.value(QStringLiteral("COD_EMP")).toInt());
    TdtmNFE& nfe = ctx.modNfe();
    // The key the fiscal-document console keeps for the invoice.
    QString valor;
    const QString chave = vk::nfe::Numero_do_Status(nfe, cnpj, QStringLiteral("CHAVE_NFE"), valor, 55, {d.numero, d.serie}).trimmed();
    d.chave = chave.size() >= 40 ? limpaChave(chave) : QString();
    r.ini = municipioEmitente(emitente(nfe, cnpj, QStringLiteral("55")));
    r.fim = municipioCliente(clienteAtivo(ctx, n.value(QStringLiteral("COD_CLI")).toInt()));
    vk::db::Query q(a.mainDb,
                    QStringLiteral("SELECT M.NOM_MER FROM ITENS_NOTA I, MERCADORIAS M WHERE I.COD_MER = M.COD_RED AND I.NRO_VEN = :v "
                                   "AND I.INTEGRADOR = :i"),
                    {{QStringLiteral("v"), nroVen}, {QStringLiteral("i"), n.value(QStringLiteral("INTEGRADOR"))}}, &a.mainTx);
    q.Open();
    if (!q.Eof()) r.produto = q.Fields(0).AsString().trimmed();
    q.Close();
    return r;
}

MdfeGravado GravaMdfe(const Contexto& ctx, const MdfeDigitado& m, int serie, int empresa)
{
    MdfeGravado r;
    try {
        Operacao op(ctx);
        TdtmAplicativo& a = op.aplicativo();
        const int codigo = a.BuscaGerador(QStringLiteral("GERA_CODIGO_CTE"));
        int nfe = 0, cte = 0;
        for (const DocumentoMdfe& d : m.documentos) (d.modelo == 57 ? cte : nfe) += d.modelo == 55 || d.modelo == 57 ? 1 : 0;
        auto executa = [&](const QString& sql, const QVariantMap& p) {
            vk::db::Query q(a.mainDb, sql, p, &a.mainTx);
            q.ExecSQL();
        };
        executa(QStringLiteral("INSERT INTO CTE (NRO_CTE, NRO_NOTA_CTE, SERIE_CTE, DATA_EMI, DATA_PREV, HORA_EMI, CTE_IMP, CHAVE_CTE, MODELO_CTE, "
                               "COD_EMP, TIPO_SERV, MOD_CTE, COD_REMET, CID_INI, UF_INI, CID_FIM, UF_FIM, CARAC_SERV, CARAC_ADC, OBS_ICMS, "
                               "OBS_FRETE, COD_EXPED, COD_RECEB, VLR_PESO_VOL, VLR_FRE, VLR_TOT, CID_O_C_FRET, COD_NAT, COD_MOTORISTA, "
                               "PROD_PREDOM, STATUS, OUTR_CARACT) VALUES (:nro, 0, :serie, :demi, :dprev, :hora, 'F', '', 58, :emp, :tipo, 1, "
                               ":remet, :cidi, :ufi, :cidf, :uff, :cepi, :cepf, :rota, :obs, :nfe, :cte, :peso, :unid, :tot, :muni, :munf, "
                               ":motor, :pred, '0-Aguardando', :carga)"),
                {{QStringLiteral("nro"), codigo},
                 {QStringLiteral("serie"), serie},
                 {QStringLiteral("demi"), data(m.dataEmi)},
                 {QStringLiteral("dprev"), data(m.dataPrev)},
                 {QStringLiteral("hora"), m.horaEmi.left(8)},
                 {QStringLiteral("emp"), empresa},
                 {QStringLiteral("tipo"), m.tipoServ},
                 {QStringLiteral("remet"), m.codRemet},
                 {QStringLiteral("cidi"), m.cidIni.left(60)},
                 {QStringLiteral("ufi"), m.ufIni.left(2)},
                 {QStringLiteral("cidf"), m.cidFim.left(60)},
                 {QStringLiteral("uff"), m.ufFim.left(2)},
                 {QStringLiteral("cepi"), m.cepIni.left(30)},
                 {QStringLiteral("cepf"), m.cepFim.left(20)},
                 {QStringLiteral("rota"), m.ufRota},
                 {QStringLiteral("obs"), m.obs},
                 {QStringLiteral("nfe"), nfe},
                 {QStringLiteral("cte"), cte},
                 {QStringLiteral("peso"), m.vlrPesFrt},
                 {QStringLiteral("unid"), m.tipoPeso},
                 {QStringLiteral("tot"), m.vlrTotServ},
                 {QStringLiteral("muni"), QString::number(m.codMunCar)},
                 {QStringLiteral("munf"), m.codMunDesc},
                 {QStringLiteral("motor"), m.codMotor},
                 {QStringLiteral("pred"), m.prodPredom.left(80)},
                 {QStringLiteral("carga"), m.outrasCarac.left(80)}});
        const QString insereItem = QStringLiteral(
            "INSERT INTO CTE_ITEM (NRO_CTE, ROTULO_ITEM, NRO_ITEM, CHAVE_NFE, DATA_NOTA, NRO_NOTA, SERIE_NOTA, MOD_NOTA, PESO_NOTA, "
            "COD_VEICULO, NOME_SEG, NRO_APOL, RESP_SEG, CPFCNPJ_RESP, TIPO_MEDIDA) VALUES (:nro, :rot, :item, :chave, :data, :nota, :serie, "
            ":mod, :peso, :vei, :nseg, :apol, :resp, :cpf, :med)");
        auto item = [&](const QString& rotulo, int numero, QVariantMap v) {
            v.insert(QStringLiteral("nro"), codigo);
            v.insert(QStringLiteral("rot"), rotulo);
            v.insert(QStringLiteral("item"), numero);
            for (const char* k : {"chave", "data", "nota", "serie", "mod", "peso", "vei", "nseg", "apol", "resp", "cpf", "med"})
                if (!v.contains(QLatin1String(k))) v.insert(QLatin1String(k), QVariant());
            executa(insereItem, v);
        };
        int n = 0;
        for (const DocumentoMdfe& d : m.documentos)
            item(QStringLiteral("NOTA"), ++n,
                 {{QStringLiteral("chave"), d.chave.left(44)}, {QStringLiteral("data"), data(d.data)}, {QStringLiteral("nota"), d.numero},
                  {QStringLiteral("serie"), d.serie}, {QStringLiteral("mod"), d.modelo}, {QStringLiteral("peso"), d.peso}});
        // After the documents the counter stands at n + 1; each chosen vehicle advances it first,
        // the traction vehicle then carries 99999 and each trailer the counter.
        int contador = n + 1;
        for (int i = 0; i < 4; ++i) {
            if (m.veiculos[i] <= 0) continue;
            ++contador;
            item(QStringLiteral("VEICULO"), i == 0 ? 99999 : contador, {{QStringLiteral("vei"), m.veiculos[i]}});
        }
        item(QStringLiteral("SEGURO"), 1,
             {{QStringLiteral("nseg"), m.nomeSeg.left(30)}, {QStringLiteral("apol"), m.nroApol.left(20)}, {QStringLiteral("resp"), m.respSeg},
              {QStringLiteral("cpf"), SoNumeros(m.cpfCnpjResp).left(20)}, {QStringLiteral("chave"), m.nAver.left(40)},
              {QStringLiteral("med"), SoNumeros(m.cnpjSeg).left(20)}});
        const vk::Gravacao g = op.commit();
        if (!g) {
            static_cast<vk::Gravacao&>(r) = g;
            return r;
        }
        r.codigo = codigo;
    } catch (const std::exception&) {
        static_cast<vk::Gravacao&>(r) = vk::Gravacao::falha(kNaoGravada);
    }
    return r;
}

} // namespace vk::mdfe
