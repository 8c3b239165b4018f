#include "purchases/ImportacaoXmlCompra.h"

#include "purchases/rules/GravacaoCompra.h"

#include <base/Identificadores.h>
#include <base/frmfuncvkq.h>
#include <core/frmFuncoesAplicativo.h>
#include <data/ChavesCadastro.h>
#include <data/Operacao.h>
#include <data/dtmAplicativo.h>
#include <data/dtmGerencia.h>
#include <data/dtmPagar.h>
#include <platform/db/DbError.h>
#include <platform/db/Query.h>

#include <algorithm>

namespace vk::compras {

using vk::Decimal;

namespace {

Decimal dec(const QVariantMap& l, const char* c)
{
    const QVariant v = l.value(QLatin1String(c));
    return v.isNull() ? Decimal() : v.value<Decimal>();
}

QDate data(const QString& ddmmaaaa) { return QDate::fromString(ddmmaaaa.left(10), QStringLiteral("dd/MM/yyyy")); }

// A value of the file, exact ("0" in front as the import reads it: an empty value is 0).
Decimal valor(const QString& t) { return XML_Valor(t); }

QString mascara(const QString& digitos, const QString& modelo)
{
    QString r;
    int i = 0;
    for (const QChar c : modelo) {
        if (i >= digitos.size()) break;
        r += c == QLatin1Char('9') ? digitos.at(i++) : c;
    }
    return r;
}

// The product's name and whether it is active, as linking shows them.
bool liga(RecordApi& api, ItemXmlCompra& it, int codMer)
{
    const QVariantMap p = api.primeiraLinha(QStringLiteral("MERCADORIAS"), QStringLiteral("COD_RED = :c"), {{QStringLiteral("c"), codMer}},
                                            QStringLiteral("COD_RED, NOM_MER, PRO_ATIVO"));
    if (p.isEmpty()) return false;
    it.item.codMer = codMer;
    it.ativo = p.value(QStringLiteral("PRO_ATIVO")).toString().trimmed() == QLatin1String("T");
    const QString nome = p.value(QStringLiteral("NOM_MER")).toString().trimmed();
    it.item.nomeMerca = it.ativo ? nome : QStringLiteral("Inativo - ") + nome;
    it.localizada = true;
    return true;
}

// The supplier of the file: found by its masked document, reactivated when inactive, or
// registered with its payee row; in one operation of its own (it stays whatever follows).
int fornecedor(const Contexto& ctx, const XmlNfe& x, const QString& doc)
{
    const bool cpf = vk::ident::semPontuacao(x.emitente.CNPJ).size() < 12;
    const QString coluna = cpf ? QStringLiteral("CPF_FOR") : QStringLiteral("CNPJ");
    try {
        Operacao op(ctx);
        RecordApi& api = op.aplicativo();
        const QVariantMap f = api.primeiraLinha(QStringLiteral("FORNECEDORES"), coluna + QStringLiteral(" = :d"), {{QStringLiteral("d"), doc}},
                                                QStringLiteral("CODIGO, ATIVO"));
        int codigo = 0;
        if (!f.isEmpty()) {
            codigo = f.value(QStringLiteral("CODIGO")).toInt();
            if (f.value(QStringLiteral("ATIVO")).toString().trimmed() == QLatin1String("F"))
                api.UPDATEFILE(QStringLiteral("FORNECEDORES"), QStringLiteral("ATIVO = 'T'"), QStringLiteral("CODIGO = :c"), {{QStringLiteral("c"), codigo}});
        } else {
            codigo = vk::dados::proximaChaveLivre(api, QStringLiteral("GERA_COD_FORNECEDOR"), QStringLiteral("FORNECEDORES"), QStringLiteral("CODIGO"));
            const XmlNfeParte& e = x.emitente;
            vk::db::Query q(api.mainDb, &api.mainTx);
            q.setSql(QStringLiteral("INSERT INTO FORNECEDORES (CODIGO, COD_N1, COD_N2, COD_N3, ATIVO, TIPO, ") + coluna +
                     QStringLiteral(", NOME, ENDERECO, BAIRRO, CIDADE, CEP, FONE1, IE, FAN_FOR, NOM_CIDADE, UF_CIDADE) VALUES "
                                    "(:c, 0, 0, 0, 'T', :t, :d, :n, :e, :b, 0, :cep, :f, :ie, :fan, :cid, :uf)"));
            // Texts cut to their columns: a supplier's long name must not refuse its note.
            q.setParams({{QStringLiteral("c"), codigo},
                         {QStringLiteral("t"), cpf ? QStringLiteral("F") : QStringLiteral("J")},
                         {QStringLiteral("d"), doc},
                         {QStringLiteral("n"), e.xNome.toUpper().left(50).trimmed()},
                         {QStringLiteral("e"), (e.xLgr + QStringLiteral(", ") + e.nro).left(40)},
                         {QStringLiteral("b"), e.xBairro.left(30)},
                         {QStringLiteral("cep"), mascara(SoNumeros(e.CEP), QStringLiteral("99.999-999"))},
                         {QStringLiteral("f"), e.fone.left(20)},
                         {QStringLiteral("ie"), e.IE.left(15)},
                         {QStringLiteral("fan"), e.xFant.left(40)},
                         {QStringLiteral("cid"), e.xMun.left(30)},
                         {QStringLiteral("uf"), e.UF.left(2)}});
            q.ExecSQL();
            // As the supplier register keeps them: the payee row with the supplier.
            TdtmPagar* pagar = ctx.pagar ? ctx.pagar : dtmPagar;
            if (pagar) pagar->CriarCadastro_Contas_Pagar(codigo, 0, 0, 0, false);
        }
        const vk::Gravacao g = op.commit();
        if (!g) throw RecusaXml(g.motivo());
        return codigo;
    } catch (const vk::db::DbError&) {
        throw RecusaXml(QString::fromUtf8("O fornecedor da nota não pôde ser gravado; nada foi alterado. Tente carregar o arquivo novamente."));
    }
}

} // namespace

QString mascaraDocumento(const QString& documento)
{
    // The alphanumeric CNPJ keeps its letters in the places of the digits.
    const QString d = vk::ident::semPontuacao(documento);
    return d.size() < 12 ? mascara(d, QStringLiteral("999.999.999-99")) : mascara(d, QStringLiteral("99.999.999/9999-99"));
}

XmlNfe leXmlCompra(const Contexto& ctx, const QString& caminho)
{
    XmlNfe x;
    try {
        x = XML_LerArquivo(caminho);
    } catch (const XmlNfeErro& e) {
        throw RecusaXml(e.mensagem());
    }
    if (x.Xml_mod.trimmed() != QLatin1String("55"))
        throw RecusaXml(QString::fromUtf8("O arquivo não é uma NF-e de modelo 55 (modelo %1); nada foi importado.")
                            .arg(x.Xml_mod.trimmed().isEmpty() ? QStringLiteral("?") : x.Xml_mod.trimmed()));
    // A processed file carries its protocol: only an authorised one enters stock.
    const QString stat = x.Xml_cStat.trimmed();
    if (stat != QLatin1String("0") && stat != QLatin1String("100") && stat != QLatin1String("150"))
        throw RecusaXml(QString::fromUtf8("A NF-e não está autorizada (situação %1 do protocolo); nada foi importado.").arg(stat));
    if (x.Xml_vBC.isEmpty() || x.Xml_vICMS.isEmpty() || x.Xml_vBCST.isEmpty() || x.Xml_vST.isEmpty())
        throw RecusaXml(QString::fromUtf8("O arquivo não traz os totais da NF-e (vBC, vICMS, vBCST, vST); nada foi importado."));
    if (x.tblItens.isEmpty()) throw RecusaXml(QString::fromUtf8("O arquivo não traz nenhum item; nada foi importado."));
    // The issuer is a company (a CNPJ of digits, or of letters and digits since 2026) or a
    // person (a CPF), each with its check digits: anything else would register a false supplier.
    const QString doc = vk::ident::semPontuacao(x.emitente.CNPJ);
    if (!(doc.size() == 14 && vk::ident::cnpjValido(doc)) && !(doc.size() == 11 && vk::ident::cpfValido(doc)))
        throw RecusaXml(QString::fromUtf8("O CNPJ/CPF do emitente da NF-e (%1) não é válido; nada foi importado.")
                            .arg(x.emitente.CNPJ.isEmpty() ? QString::fromUtf8("não informado") : x.emitente.CNPJ));
    // A supplier's note enters once: a key already among the purchases is refused here.
    const QString chave = x.Xml_Chave;
    if (!chave.isEmpty()) {
        const QVariantMap l = ctx.modAplicativo().primeiraLinha(QStringLiteral("COMPRAS"), QStringLiteral("CHAVE_NFE = :k"),
                                                                {{QStringLiteral("k"), chave}}, QStringLiteral("NRO_NOT, COD_FOR"));
        if (!l.isEmpty())
            throw RecusaXml(QString::fromUtf8("A chave de acesso desta NF-e já está lançada na nota %1 do fornecedor %2; nada foi importado.")
                                .arg(l.value(QStringLiteral("NRO_NOT")).toInt())
                                .arg(l.value(QStringLiteral("COD_FOR")).toInt()));
    }
    return x;
}

bool destinatarioEhEmpresa(const Contexto& ctx, const XmlNfe& x)
{
    if (!ctx.gerencia) return false;
    const QVariantMap e = ctx.gerencia->primeiraLinha(QStringLiteral("EMPRESA"), QStringLiteral("CODIGO = :c"),
                                                      {{QStringLiteral("c"), ctx.gerencia->CodigoEmpresa()}}, QStringLiteral("CNPJ"));
    const QString empresa = SoNumeros(e.value(QStringLiteral("CNPJ")).toString());
    return !empresa.isEmpty() && SoNumeros(x.dest.CNPJ) == empresa;
}

void derivaMva(ItemCompra& it)
{
    if (!it.pMva.isZero()) return;
    const int cst = TfrmFuncoesAplicativo::cst_do_Item(it.cstItem.left(5));
    if (cst != 10 && cst != 30 && cst != 70 && cst != 201 && cst != 202 && cst != 203) return;
    const Decimal r = cst == 70 ? it.bcIcms : it.subTot;
    const Decimal cem(100);
    it.pMva = ArredondaCasas(2, DivisaoSegura(it.bcIcmsSt * cem, r, 6));
    const Decimal b = ArredondaCasas(2, DivisaoSegura(r * it.pMva, cem, 6));
    const Decimal v = ArredondaCasas(2, DivisaoSegura(it.pIcmsSt * b, cem, 6));
    if (it.vlrIcmsSt != v) {
        const Decimal b2 = ArredondaCasas(2, DivisaoSegura(it.vlrIcmsSt * cem, it.pIcmsSt, 6));
        it.pMva = ArredondaCasas(2, DivisaoSegura(b2 * cem, r, 6));
    }
}

ImportacaoXml ajustaItens(const Contexto& ctx, const QString& caminho, const XmlNfe& x)
{
    ImportacaoXml imp;
    imp.caminho = caminho;
    imp.xml = x;
    imp.docFornecedor = mascaraDocumento(x.emitente.CNPJ);
    imp.codFornecedor = fornecedor(ctx, x, imp.docFornecedor);
    RecordApi& api = ctx.modAplicativo();

    CabecalhoCompra& c = imp.cab;
    c.codFor = imp.codFornecedor;
    c.nroNot = x.Xml_nNF.trimmed().toInt();
    c.serie = x.Xml_serie.trimmed();
    c.chaveNfe = x.Xml_Chave;
    c.nfe = true;
    c.dataEmi = data(x.Xml_dEmi);
    c.dataEnt = data(x.Xml_dSaiEnt);
    c.vlrPro = (valor(x.Xml_vProd) + valor(x.Xml_vServ)).round(2);
    c.vlrTot = valor(x.Xml_vNF).round(2);
    c.baseIcms = valor(x.Xml_vBC).round(2);
    c.vlrIcms = valor(x.Xml_vICMS).round(2);
    c.baseIcmsS = valor(x.Xml_vBCST).round(2);
    c.vlrIcmsS = valor(x.Xml_vST).round(2);
    c.vlrSeg = valor(x.Xml_vSeg).round(2);
    c.vlrOut = valor(x.Xml_vOutro).round(2);
    c.vlrDes = valor(x.Xml_vDesc).round(2);
    c.vlrIpi = valor(x.Xml_vIPI).round(2);
    c.vlrFre = valor(x.Xml_vFrete).round(2);
    c.vlrPis = valor(x.Xml_vPIS).round(2);
    c.vlrCofins = valor(x.Xml_vCOFINS).round(2);
    c.nomeTra = x.Xml_Transp_xNome.left(50);
    c.cnpjTra = SoNumeros(x.Xml_Transp_CNPJ).isEmpty() ? QString() : mascaraDocumento(x.Xml_Transp_CNPJ);
    c.ieTra = x.Xml_Transp_IE;
    c.cidTra = x.Xml_Transp_xMun;
    c.endTra = x.Xml_Transp_xEnder;
    c.ufTra = x.Xml_Transp_UF;
    c.vlrFatura = valor(x.Xml_vLiq).round(2);

    const QString primeiro = x.tblItens.first().cfop_item.trimmed().left(1);
    if (primeiro == QLatin1String("5")) imp.localOperacao = QStringLiteral("E");
    else if (primeiro == QLatin1String("6")) imp.localOperacao = QStringLiteral("F");
    else if (primeiro == QLatin1String("7")) imp.localOperacao = QStringLiteral("I");

    for (const XmlNfeItem& xi : x.tblItens) {
        ItemXmlCompra r;
        ItemCompra& it = r.item;
        it.somaTotal = xi.adc3 == QLatin1String("SOMA TOTAL");
        r.codFor = xi.adc1.trimmed();
        r.nomeFor = RemoveAcentos(xi.nom_pro).left(50);
        r.codBar = xi.cod_bar.trimmed();
        r.uniFor = xi.un_pro.left(5);
        it.qtdMer = valor(xi.qtd_pro);
        it.multi = 1;
        it.qtdTotal = it.qtdMer;
        it.vlrUni = valor(xi.vlr_uni_pro);
        it.subTot = valor(xi.sub_tot_pro).round(2);
        it.cfop = xi.cfop_item.trimmed();
        it.tipoPc = xi.tipo_pis.trimmed();
        it.aliqPis = valor(xi.pis_ppis);
        it.vlrPis = valor(xi.pis_vbc);
        it.aliqCofins = valor(xi.cofins_aliq);
        it.vlrCofins = valor(xi.cofins_vbc);
        it.uniMer = r.uniFor;
        // Link by barcode, else by the supplier's code in the map.
        if (!r.codBar.isEmpty()) {
            const QVariantMap m = api.primeiraLinha(QStringLiteral("MERCADORIAS"), QStringLiteral("COD_BAR = :b"), {{QStringLiteral("b"), r.codBar}},
                                                    QStringLiteral("COD_RED"));
            if (!m.isEmpty()) liga(api, r, m.value(QStringLiteral("COD_RED")).toInt());
        }
        if (!r.localizada) {
            const QVariantMap d = api.primeiraLinha(QStringLiteral("DE_PARA"), QStringLiteral("COD_FOR = :f AND COD_MER_FOR_STR = :s AND COD_MER_VORLEN > 0"),
                                                    {{QStringLiteral("f"), imp.codFornecedor}, {QStringLiteral("s"), r.codFor}},
                                                    QStringLiteral("COD_MER_VORLEN"));
            if (d.isEmpty() || !liga(api, r, d.value(QStringLiteral("COD_MER_VORLEN")).toInt())) {
                it.codMer = 0;
                r.temQueGravar = true;
            }
        }
        // The last purchase's taxes of this supplier and product.
        if (r.localizada) {
            const QVariantMap u = api.primeiraLinha(QStringLiteral("DE_PARA"), QStringLiteral("COD_FOR = :f AND COD_MER_ST = :m"),
                                                    {{QStringLiteral("f"), imp.codFornecedor}, {QStringLiteral("m"), it.codMer}},
                                                    QStringLiteral("CFOP, COD_CFOP, CST_PC, P_PIS, P_COFINS"));
            if (!u.isEmpty()) {
                if (u.value(QStringLiteral("COD_CFOP")).toInt() > 0) {
                    it.cfop = u.value(QStringLiteral("CFOP")).toString().trimmed();
                    it.cfopCod = u.value(QStringLiteral("COD_CFOP")).toInt();
                }
                if (!u.value(QStringLiteral("CST_PC")).toString().trimmed().isEmpty()) it.tipoPc = u.value(QStringLiteral("CST_PC")).toString().trimmed();
                if (dec(u, "P_PIS") > 0) {
                    it.aliqPis = dec(u, "P_PIS");
                    it.vlrPis = ArredondaCasas(2, DivisaoSegura(it.subTot * it.aliqPis, Decimal(100), 6));
                }
                if (dec(u, "P_COFINS") > 0) {
                    it.aliqCofins = dec(u, "P_COFINS");
                    it.vlrCofins = ArredondaCasas(2, DivisaoSegura(it.subTot * it.aliqCofins, Decimal(100), 6));
                }
            }
        }
        it.pIpi = valor(xi.ipi_aliq);
        it.vlrIpi = valor(xi.ipi_vlr);
        it.ncm = xi.cod_ncm.left(8);
        it.codCest = xi.cod_CEST;
        it.cBenef = xi.cBenef.left(10);
        it.nroItem = xi.nro_item;
        it.pMva = valor(xi.perc_adc_icms_subts);
        it.pIcmsSt = valor(xi.icm_pro_st);
        it.bcIcmsSt = valor(xi.bc_icms_s);
        it.vlrIcmsSt = valor(xi.vlr_icms_St);
        it.difalIcms = Decimal();
        // pRedBc has no place in the note's item: only the product register's pre-fill reads it.
        if (valor(xi.perc_red_icms) > 0) r.pRedBc = valor(xi.perc_red_icms);
        if (it.pIcmsSt.isZero() && it.vlrIcmsSt > 0)
            it.pIcmsSt = ArredondaCasas(2, DivisaoSegura(it.vlrIcmsSt * Decimal(100), it.bcIcmsSt, 6));
        it.pIcms = valor(xi.icm_pro);
        it.bcIcms = valor(xi.bc_icms);
        it.vlrIcms = valor(xi.vlr_desp_adu);
        it.cstItem = xi.st_pro.trimmed();
        it.pSt = valor(xi.pSt);
        it.vbcIcmsStRet = valor(xi.vbcStRet);
        it.vlrIcmStRet = valor(xi.vIcmStRet);
        if (it.bcIcmsSt > 0) {
            it.pSt = it.pIcmsSt;
            it.vbcIcmsStRet = it.bcIcmsSt;
            it.vlrIcmStRet = it.vlrIcmsSt;
        }
        it.eMed = false;
        if (xi.temLotes && !xi.lotes.isEmpty()) {
            it.eMed = true;
            for (const XmlNfeLote& l : xi.lotes) {
                LoteCompra lc;
                lc.nroItem = it.nroItem;
                lc.nroLote = l.nLote.left(20);
                lc.qtdLote = valor(l.qLote);
                lc.dataFab = data(l.dFab);
                lc.dataVal = data(l.dVal);
                imp.lotes.append(lc);
            }
        }
        derivaMva(it);
        it.cProdAnp = xi.adc2;
        imp.itens.append(r);
    }
    int n = 0;
    for (const XmlNfeDuplicata& d : x.tblFatura) {
        ParcelaCompra p;
        p.nroPar = ++n;
        p.datVen = data(d.dVenc);
        p.vlrPar = valor(d.vDup).round(2);
        imp.parcelas.append(p);
    }
    if (notaJaGravada(api, imp.codFornecedor, c.nroNot, serieGravada(c.serie))) imp.avisoNumeroGravado = kMsgNumeroSerieGravado;
    return imp;
}

vk::Gravacao vinculaProduto(const Contexto& ctx, ImportacaoXml& imp, int linha, int codMer)
{
    if (linha < 0 || linha >= imp.itens.size()) return vk::Gravacao::falha(QStringLiteral("Nenhum item escolhido."));
    ItemXmlCompra r = imp.itens.at(linha);
    try {
        Operacao op(ctx);
        RecordApi& api = op.aplicativo();
        if (!liga(api, r, codMer)) return vk::Gravacao::falha(QString::fromUtf8("Produto %1 não encontrado.").arg(codMer));
        const QVariantMap p{{QStringLiteral("f"), imp.codFornecedor}, {QStringLiteral("s"), r.codFor}, {QStringLiteral("m"), codMer}};
        vk::db::Query upd(api.mainDb, &api.mainTx);
        upd.setSql(QStringLiteral("UPDATE DE_PARA SET COD_MER_VORLEN = :m WHERE COD_FOR = :f AND COD_MER_FOR_STR = :s"));
        upd.setParams(p);
        upd.ExecSQL();
        if (upd.RowsAffected() == 0) {
            vk::db::Query ins(api.mainDb, &api.mainTx);
            ins.setSql(QStringLiteral("INSERT INTO DE_PARA (COD_FOR, COD_MER_FOR_STR, COD_MER_VORLEN) VALUES (:f, :s, :m)"));
            ins.setParams(p);
            ins.ExecSQL();
        }
        const vk::Gravacao g = op.commit();
        if (!g) return g;
    } catch (const vk::db::DbError&) {
        return vk::Gravacao::falha(QString::fromUtf8("Transação não efetuada, será revertida, favor tentar novamente."));
    }
    // The map row is written: confirming has nothing left to write for it.
    r.temQueGravar = false;
    imp.itens[linha] = r;
    return {};
}

bool escolheGradeDoItem(TfrmFuncoesAplicativo& funcoes, ImportacaoXml& imp, int linha)
{
    if (linha < 0 || linha >= imp.itens.size()) return false;
    ItemXmlCompra& it = imp.itens[linha];
    if (!it.localizada || it.item.codMer <= 0) return false;
    QVariant achados;
    funcoes.PesquisaMercadoria(QStringLiteral("Cod_Red"), QString::number(it.item.codMer), achados, {QStringLiteral("F"), QStringLiteral("S")},
                               QStringLiteral("Cod_red,nom_mer"));
    if (achados.toInt() < 1) return false;
    const auto valor = [&](const char* coluna) {
        QVariant v;
        funcoes.PesquisaMercadoria(QLatin1String(coluna), QString(), v, {}, QStringLiteral("Valores"));
        return v;
    };
    // The look-up keeps the grid item of an earlier product when this one has no grid.
    if (valor("Tem_grade").toString().trimmed() == QLatin1String("T")) {
        it.item.grade = valor("Grade").toString().trimmed().left(30);
        it.item.idGrade = valor("Id_Grade").toInt();
    } else {
        it.item.grade.clear();
        it.item.idGrade = 0;
    }
    it.temQueGravar = true;
    return true;
}

int produtoDeMesmoNome(RecordApi& api, const ItemXmlCompra& item)
{
    return api.primeiraLinha(QStringLiteral("MERCADORIAS"), QStringLiteral("NOM_MER = :n AND COD_BAR = :b"),
                             {{QStringLiteral("n"), item.nomeFor}, {QStringLiteral("b"), item.codBar}}, QStringLiteral("COD_RED"))
        .value(QStringLiteral("COD_RED"))
        .toInt();
}

QStringList rejeitados(const Contexto& ctx, ImportacaoXml& imp, const OpcoesConfirmacao& o, QStringList* avisos)
{
    QStringList r;
    TfrmFuncoesAplicativo* f = ctx.funcoesEmUso();
    if (f) f->create_table_Cst(QStringLiteral("CFOP"));
    RecordApi& api = ctx.modAplicativo();
    const QString quebra = QStringLiteral("\n");
    for (const ItemXmlCompra& l : imp.itens) {
        const ItemCompra& it = l.item;
        if (imp.codNatureza == 0) imp.codNatureza = it.cfopCod;
        if (it.codMer == 0) {
            r << QStringLiteral("Produto ") + l.codFor + QStringLiteral(" - ") + l.nomeFor + quebra + kMsgNaoVinculado;
            continue;
        }
        const QString cab = QStringLiteral("Produto ") + QString::number(it.codMer) + QStringLiteral(" - ") + l.nomeFor + quebra;
        if (o.gradeObrigatoria && it.grade.trimmed().isEmpty()) {
            const QVariantMap p = api.primeiraLinha(QStringLiteral("MERCADORIAS"), QStringLiteral("COD_RED = :c"), {{QStringLiteral("c"), it.codMer}},
                                                    QStringLiteral("TEM_GRADE"));
            if (p.value(QStringLiteral("TEM_GRADE")).toString().trimmed() == QLatin1String("T"))
                r << cab + QString::fromUtf8(" é obrigatório a informação da grade.");
        }
        if (o.creditaPisCofins) {
            const int n = (QStringLiteral("0") + it.tipoPc.left(2)).toInt();
            if (n < 50) r << cab + QStringLiteral(" com dados de PIS / COFINS incorretos.");
            else if (n <= 66 && (it.aliqPis.isZero() || it.aliqCofins.isZero())) r << cab + QString::fromUtf8(" sem alíquota de PIS / COFINS.");
        }
        const QString d = it.cfop.left(1);
        if (d == QLatin1String("5") || d == QLatin1String("6") || d == QLatin1String("7") || (f && !f->tem_Cfop(it.cfop)))
            r << cab + kMsgCfopInvalido + it.cfop;
        const int cst = TfrmFuncoesAplicativo::cst_do_Item(it.cstItem.left(5));
        if ((cst == 0 || cst == 10 || cst == 20) && it.pIcms.isZero())
            r << cab + QStringLiteral(" com CST de ICMS = ") + it.cstItem + QString::fromUtf8(" e sem alíquota de ICMS.");
        if (cst == 101 && o.checaSimples && (it.pIcms.isZero() || it.vlrIcms.isZero()) && avisos)
            *avisos << cab + QStringLiteral(" com CST de ICMS = ") + it.cstItem + QString::fromUtf8(" e sem alíquota Crédito de Simples Nacional.");
    }
    // The supplier's CFOP is a sale's: the way to the entry's is said where it is refused.
    if (std::any_of(r.cbegin(), r.cend(), [](const QString& l) { return l.contains(kMsgCfopInvalido); }))
        r << QString::fromUtf8("Para trocar o CFOP, clique na célula da coluna \"CFOP\" do item (aba \"Itens da nota de compra\") "
                               "e escolha a natureza de entrada; \"Gravar p/ todos os itens\" troca o de todos os itens.");
    return r;
}

vk::Gravacao gravaVinculos(const Contexto& ctx, const ImportacaoXml& imp)
{
    try {
        Operacao op(ctx);
        RecordApi& api = op.aplicativo();
        for (const ItemXmlCompra& l : imp.itens) {
            if (!l.temQueGravar || l.item.codMer <= 0) continue;
            const QVariantMap p{{QStringLiteral("f"), imp.codFornecedor}, {QStringLiteral("s"), l.codFor}, {QStringLiteral("m"), l.item.codMer}};
            vk::db::Query upd(api.mainDb, &api.mainTx);
            upd.setSql(QStringLiteral("UPDATE DE_PARA SET COD_MER_VORLEN = :m WHERE COD_FOR = :f AND COD_MER_FOR_STR = :s"));
            upd.setParams(p);
            upd.ExecSQL();
            if (upd.RowsAffected() == 0) {
                vk::db::Query ins(api.mainDb, &api.mainTx);
                ins.setSql(QStringLiteral("INSERT INTO DE_PARA (COD_FOR, COD_MER_FOR_STR, COD_MER_VORLEN) VALUES (:f, :s, :m)"));
                ins.setParams(p);
                ins.ExecSQL();
            }
        }
        return op.commit();
    } catch (const vk::db::DbError&) {
        return vk::Gravacao::falha(QString::fromUtf8("Transação não efetuada, será revertida, favor tentar novamente."));
    }
}

QList<NaturezaCompra> naturezasDoAjuste(RecordApi& api, const QString& localOperacao)
{
    const QString digito = localOperacao == QLatin1String("E") ? QStringLiteral("1")
                           : localOperacao == QLatin1String("F") ? QStringLiteral("2")
                           : localOperacao == QLatin1String("I") ? QStringLiteral("3")
                                                                  : QString();
    QList<NaturezaCompra> r;
    QString onde = QStringLiteral("NAT_ATIVA = 'T'");
    QVariantMap p;
    if (!digito.isEmpty()) {
        onde += QStringLiteral(" AND CFOP STARTING WITH :d AND NOT NOM_NAT STARTING WITH '999'");
        p.insert(QStringLiteral("d"), digito);
    }
    for (const QVariantMap& l : api.linhas(QStringLiteral("NATUREZA"), onde, p, QStringLiteral("NOM_NAT"), QStringLiteral("COD_NAT, NOM_NAT, CFOP"))) {
        NaturezaCompra n;
        n.codNat = l.value(QStringLiteral("COD_NAT")).toInt();
        n.nome = l.value(QStringLiteral("NOM_NAT")).toString().trimmed();
        n.cfop = l.value(QStringLiteral("CFOP")).toString().trimmed();
        r.append(n);
    }
    return r;
}

void ajustaCfop(ImportacaoXml& imp, int linha, int codNat, const QString& cfop, bool todos)
{
    if (linha < 0 || linha >= imp.itens.size()) return;
    const QString antes = imp.itens.at(linha).item.cfop;
    for (int i = 0; i < imp.itens.size(); ++i) {
        ItemCompra& it = imp.itens[i].item;
        if (i != linha && !(todos && it.cfop == antes)) continue;
        it.cfop = cfop;
        it.cfopCod = codNat;
    }
    // The nature chosen for all rows is the note's; otherwise the first row's is taken at the
    // confirmation, whatever order the file lists its items in.
    if (todos) imp.codNatureza = codNat;
}

void ajustaPisCofins(ImportacaoXml& imp, int linha, const QString& tipoPc, const Decimal& aliqPis, const Decimal& aliqCofins, bool todos)
{
    if (linha < 0 || linha >= imp.itens.size()) return;
    const QString antes = imp.itens.at(linha).item.tipoPc;
    for (int i = 0; i < imp.itens.size(); ++i) {
        ItemCompra& it = imp.itens[i].item;
        if (i != linha && !(todos && it.tipoPc == antes)) continue;
        it.tipoPc = tipoPc;
        it.aliqPis = aliqPis;
        it.aliqCofins = aliqCofins;
        it.vlrPis = ArredondaCasas(2, DivisaoSegura(aliqPis * it.subTot, Decimal(100), 6));
        it.vlrCofins = ArredondaCasas(2, DivisaoSegura(aliqCofins * it.subTot, Decimal(100), 6));
    }
    Decimal pis, cofins;
    for (const ItemXmlCompra& l : imp.itens) {
        pis = ArredondaCasas(2, pis + l.item.vlrPis);
        cofins = ArredondaCasas(2, cofins + l.item.vlrCofins);
    }
    imp.cab.vlrPis = pis;
    imp.cab.vlrCofins = cofins;
}

void ajustaAliquota(ImportacaoXml& imp, int linha, const Decimal& taxa, bool difal, bool todos)
{
    if (linha < 0 || linha >= imp.itens.size()) return;
    const int cst = SoNumeros(imp.itens.at(linha).item.cstItem).toInt();
    for (int i = 0; i < imp.itens.size(); ++i) {
        ItemCompra& it = imp.itens[i].item;
        if (i != linha && !(todos && SoNumeros(it.cstItem).toInt() == cst)) continue;
        (difal ? it.difalIcms : it.pIcms) = taxa;
    }
}

void ajustaCst(ImportacaoXml& imp, int linha, const QString& cst, bool todos)
{
    if (linha < 0 || linha >= imp.itens.size()) return;
    const QString novo = SoNumeros(cst.left(4));
    if (novo.isEmpty() || novo == imp.itens.at(linha).item.cstItem) return;
    const int codigo = TfrmFuncoesAplicativo::cst_do_Item(novo);
    const QList<int> comIcms{0, 10, 20, 70, 90, 900}, comSt{10, 30, 60, 70, 90, 201, 202, 203, 900};
    Decimal bc, icms, bcSt, st;
    for (int i = 0; i < imp.itens.size(); ++i) {
        if (i != linha && !todos) continue;
        ItemCompra& it = imp.itens[i].item;
        it.cstItem = novo;
        if (!comIcms.contains(codigo)) {
            bc += it.bcIcms;
            icms += it.vlrIcms;
            it.pIcms = it.bcIcms = it.vlrIcms = Decimal();
        }
        if (!comSt.contains(codigo)) {
            bcSt += it.bcIcmsSt;
            st += it.vlrIcmsSt;
            it.pMva = it.pIcmsSt = it.bcIcmsSt = it.vlrIcmsSt = Decimal();
        }
    }
    CabecalhoCompra& c = imp.cab;
    if (bc > 0 || icms > 0 || bcSt > 0 || st > 0) {
        c.baseIcms = ArredondaCasas(2, c.baseIcms - bc);
        c.vlrIcms = ArredondaCasas(2, c.vlrIcms - icms);
        c.baseIcmsS = ArredondaCasas(2, c.baseIcmsS - bcSt);
        c.vlrIcmsS = ArredondaCasas(2, c.vlrIcmsS - st);
    }
}

QString cstIsento(const QString& cstItem, const QString& regimeTributario)
{
    return cstItem.left(1) + (regimeTributario == QLatin1String("3-NORMAL") ? QStringLiteral("40") : QStringLiteral("103"));
}

bool ajustaQuantidade(ItemCompra& it, const Decimal& quantidade)
{
    if (quantidade <= Decimal()) return false;
    it.qtdMer = quantidade;
    const Decimal c = (quantidade * it.vlrUni * Decimal(100)).round(0);
    const Decimal e = (it.subTot * Decimal(100)).round(0);
    if (e != c && e != c - Decimal(1) && e != c + Decimal(1)) {
        it.multi = 1;
        it.vlrUni = ArredondaCasas(2, DivisaoSegura(it.subTot, quantidade, 6));
    }
    it.qtdTotal = qtdTotal(it.qtdMer, it.multi);
    return true;
}

NotaCompra notaDaImportacao(const ImportacaoXml& imp)
{
    NotaCompra n;
    n.cab = imp.cab;
    n.cab.codFor = imp.codFornecedor;
    n.cab.codNat = imp.codNatureza;
    n.cab.pedido = false;
    n.cab.nfe = true;
    for (const ItemXmlCompra& l : imp.itens) {
        ItemCompra it = l.item;
        it.qtdTotal = qtdTotal(it.qtdMer, it.multi);
        it.temLote = it.eMed;
        n.itens.append(it);
    }
    for (LoteCompra lt : imp.lotes) {
        for (const ItemXmlCompra& l : imp.itens)
            if (l.item.nroItem == lt.nroItem) lt.codMer = l.item.codMer;
        n.lotes.append(lt);
    }
    n.parcelas = imp.parcelas;
    n.cab.lancaParcelas = !imp.parcelas.isEmpty();
    if (imp.parcelas.isEmpty()) n.cab.vlrFatura = Decimal();
    return n;
}

} // namespace vk::compras
