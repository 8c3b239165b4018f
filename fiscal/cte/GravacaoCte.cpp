#include "GravacaoCte.h"

#include <QSet>

#include <base/frmfuncvkq.h>
#include <core/negocio/frmFuncoesAplicativo.h>
#include <data/Contexto.h>
#include <data/Operacao.h>
#include <data/dtmAplicativo.h>
#include <data/dtmCaixaVKQ.h>
#include <data/dtmReceber.h>
#include <fiscal/nfe/ChaveAcesso.h>
#include <platform/db/DbError.h>
#include <platform/db/Query.h>

namespace vk::cte {

using vk::Decimal;

namespace {

// The system's rounding of amounts: two decimals, ties to even (10 % of 10.25 is 1.02).
Decimal r2(const Decimal& v) { return ArredondaCasas(2, v); }

const QString kNaoGravada = QString::fromUtf8("Transação não efetuada, será revertida, favor tentar novamente.");

void executa(vk::db::Database& db, vk::db::Transaction& tx, const QString& sql, const QVariantMap& p)
{
    vk::db::Query q(db, sql, p, &tx);
    q.ExecSQL();
}

QVariant data(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); }

} // namespace

void calculaTotal(CteDigitado& c)
{
    c.vlrTotServ = r2(c.vlrSeg + c.vlrFre + c.vlrSecCat + c.vlrDesp + c.vlrPedg + c.vlrOut - c.vlrDesc);
    if (c.formaPag == 1)
        c.vlrARec = c.vlrTotServ;
    else if (c.formaPag == 0)
        c.vlrARec = Decimal();
    // Form 2: the value to be received is typed.
}

void calculaIcms(CteDigitado& c)
{
    if (c.cstIcms == 0 || c.cstIcms == 20 || c.cstIcms == 60 || c.cstIcms == 90) {
        c.vlrBcIcms = r2(PorCento(c.vlrTotServ, c.aliqBaseIcms));
        c.vlrIcms = r2(PorCento(c.vlrBcIcms, c.aliqIcms));
    } else {
        c.vlrBcIcms = c.aliqIcms = c.vlrIcms = c.aliqBaseIcms = Decimal();
    }
}

QList<ParcelaCte> parcelasCte(const Decimal& total, int n, const QDate& primeiro)
{
    QList<ParcelaCte> out;
    if (n <= 0)
        return out;
    const Decimal v = r2(total.divide(n, 6));
    Decimal soma;
    for (int i = 1; i <= n; ++i) {
        ParcelaCte p;
        p.numero = i;
        p.vencimento = primeiro.addMonths(i - 1);
        p.valor = i < n ? v : r2(total - soma);
        soma += p.valor;
        out << p;
    }
    return out;
}

QStringList validaCte(CteDigitado& c, bool empresaVisivel)
{
    QStringList m;
    auto se = [&m](bool falha, const char* texto) {
        if (falha) m << QString::fromUtf8(texto);
    };
    se(empresaVisivel && c.codEmp == 0, "Empresa não informada.");
    se(c.codNat == 0 || c.cfop.trimmed().isEmpty(), "CFOP não informado.");
    // Every access key the CT-e carries is checked as the NF-e's own keys are (digits and check
    // digit), naming where it was typed: the authority refuses a CT-e with a key that is none.
    const auto chave = [&m](const QString& campo, const QString& k) {
        const QString r = vk::nfe::Verifica_Chave_NFE(k.trimmed(), QString(), QString(), QString(), QStringLiteral(" "));
        if (r != QLatin1String("OK")) m << campo + QStringLiteral(": ") + r.trimmed();
    };
    if (!c.cteRef.trimmed().isEmpty()) chave(QStringLiteral("Chave do CTe referenciado"), c.cteRef);
    se(c.ufIni.trimmed().isEmpty() || c.cidIni.trimmed().isEmpty(), "Estado / Cidade inicial não informado.");
    se(c.ufFim.trimmed().isEmpty() || c.cidFim.trimmed().isEmpty(), "Estado / Cidade final não informado.");
    se(c.comExpedidor && c.codExped == 0, "Cliente expedidor não informado.");
    se(c.comRecebedor && c.codReceb == 0, "Cliente recebedor não informado.");
    se(c.codRemet == 0, "Cliente remetente não informado.");
    se(c.codDesti == 0, "Cliente destinatário não informado.");
    se(c.codMotor == 0, "Motorista não informado.");
    se(c.codVen == 0, "Vendedor não informado.");
    se(c.comVen < Decimal(), "Comissão do vendedor invalida.");
    se(c.tomador == 1 && (c.codExped == 0 || !c.comExpedidor),
       "Selecionado como tomador do serviço o Expedidor e o mesmo não foi informado.");
    se(c.tomador == 2 && (c.codReceb == 0 || !c.comRecebedor),
       "Selecionado como tomador do serviço o Recebedor e o mesmo não foi informado.");
    se(c.prodPredom.trimmed().isEmpty(), "Produto predominante não informado.");
    se(c.vlrTotMerc <= Decimal(), "Valor total das mercadorias não informado.");
    se(c.notas.isEmpty(), "E preciso informar ao menos uma nota fiscal.");
    for (int i = 0; i < c.notas.size(); ++i)
        if (c.notas.at(i).modelo == 55) chave(QStringLiteral("Chave NF-e da nota %1").arg(i + 1), c.notas.at(i).chave);
    // The CT-e carries one kind of document: NF-e, paper notes (01 and 04) or declarations.
    QSet<int> tipos;
    for (const NotaCte& n : c.notas) tipos.insert(n.modelo == 55 ? 55 : n.modelo == 0 ? 0 : 1);
    se(tipos.size() > 1, "Um CTe leva só um tipo de documento: NF-e, notas em papel ou declarações, sem misturar.");
    se(c.unidades.isEmpty(), "E preciso informar ao menos uma unidade de carga.");
    calculaTotal(c);
    calculaIcms(c);
    se(c.vlrFre <= Decimal(), "Valor do frete não informado.");
    se(c.veiculos[0] == 0 && c.veiculos[1] == 0 && c.veiculos[2] == 0 && c.veiculos[3] == 0, "Deve ser informado ao menos 1 veículo.");
    // A discount beyond the service's values would store a negative total.
    se(c.vlrTotServ < Decimal(), "Valor total da prestação de serviço negativo.");
    return m;
}

void seguroProposto(TdtmAplicativo& a, CteDigitado& c)
{
    c.nomeSeg.clear();
    c.nApol.clear();
    c.vlrApol = Decimal();
    c.respSeguro = 0;
    vk::db::Query q(a.mainDb,
                    QStringLiteral("SELECT FIRST 1 I.RESP_SEG, I.QV_CARGA, I.NOME_SEG, I.NRO_APOL FROM CTE_ITEM I WHERE I.ROTULO_ITEM = 'SEGURO' "
                                   "AND I.QV_CARGA > 0 AND I.NRO_CTE = (SELECT FIRST 1 C.NRO_CTE FROM CTE C WHERE C.MODELO_CTE = 57 "
                                   "ORDER BY C.NRO_CTE DESC)"),
                    {}, &a.mainTx);
    q.Open();
    if (!q.IsEmpty()) {
        c.respSeguro = q.Fields(0).AsInteger();
        c.vlrApol = q.Fields(1).AsDecimal();
        c.nomeSeg = q.Fields(2).AsString();
        c.nApol = q.Fields(3).AsString();
    }
    q.Close();
}

CteGravado GravaCte(const Contexto& ctx, TfrmFuncoesAplicativo& funcoes, const CteDigitado& c, int serie, const QString& empresa,
                    bool regimeNormal)
{
    CteGravado r;
    try {
        Operacao op(ctx);
        TdtmAplicativo& m = op.aplicativo();
        const int codigo = m.BuscaGerador(QStringLiteral("GERA_CODIGO_CTE"));
        const QString cod = QString::number(codigo);
        const int codExped = c.comExpedidor ? c.codExped : 0;
        const int codReceb = c.comRecebedor ? c.codReceb : 0;
        QVariantMap p{
            {QStringLiteral("nro"), codigo},
            {QStringLiteral("serie"), serie},
            {QStringLiteral("demi"), data(c.dataEmi)},
            {QStringLiteral("dprev"), data(c.dataPrev)},
            {QStringLiteral("hora"), c.horaEmi.left(8)},
            {QStringLiteral("ref"), c.cteRef.left(44)},
            {QStringLiteral("nat"), c.codNat},
            {QStringLiteral("cfop"), c.cfop.left(5)},
            {QStringLiteral("email"), c.emailCte.left(150)},
            {QStringLiteral("emp"), empresa.toInt()},
            {QStringLiteral("tipo"), c.tipoCte},
            {QStringLiteral("forpag"), c.formaPag},
            {QStringLiteral("serv"), c.tipoServ},
            {QStringLiteral("tomador"), c.tomador},
            {QStringLiteral("quem"), c.quemPaga},
            {QStringLiteral("retira"), c.retiraNoDestino ? QStringLiteral("T") : QStringLiteral("F")},
            {QStringLiteral("locret"), c.detRetirada.left(100)},
            {QStringLiteral("remet"), c.codRemet},
            {QStringLiteral("desti"), c.codDesti},
            {QStringLiteral("exped"), codExped},
            {QStringLiteral("receb"), codReceb},
            {QStringLiteral("motor"), c.codMotor},
            {QStringLiteral("ven"), c.codVen},
            {QStringLiteral("comven"), c.comVen},
            {QStringLiteral("vicms"), c.vlrIcms},
            {QStringLiteral("cst"), regimeNormal ? c.cstIcms : 103},
            {QStringLiteral("aliq"), c.aliqIcms},
            {QStringLiteral("redbc"), c.aliqBaseIcms},
            {QStringLiteral("bc"), c.vlrBcIcms},
            {QStringLiteral("peso"), c.vlrPesFrt},
            {QStringLiteral("fre"), c.vlrFre},
            {QStringLiteral("seg"), c.vlrSeg},
            {QStringLiteral("sec"), c.vlrSecCat},
            {QStringLiteral("desp"), c.vlrDesp},
            {QStringLiteral("pedg"), c.vlrPedg},
            {QStringLiteral("out"), c.vlrOut},
            {QStringLiteral("desc"), c.vlrDesc},
            {QStringLiteral("tot"), c.vlrTotServ},
            {QStringLiteral("arec"), c.vlrARec},
            {QStringLiteral("merc"), c.vlrTotMerc},
            {QStringLiteral("obs"), c.obs},
            {QStringLiteral("cido"), c.cidOriCalcFre.left(40)},
            {QStringLiteral("cidd"), c.cidDestCalcFre.left(40)},
            {QStringLiteral("func"), c.nomFunc.left(20)},
            {QStringLiteral("adc"), c.adcTrans.left(20)},
            {QStringLiteral("adcs"), c.adcServ.left(30)},
            {QStringLiteral("cidi"), c.cidIni.left(60)},
            {QStringLiteral("ufi"), c.ufIni.left(20)},
            {QStringLiteral("cidf"), c.cidFim.left(60)},
            {QStringLiteral("uff"), c.ufFim.left(2)},
            {QStringLiteral("pred"), c.prodPredom.left(80)},
            {QStringLiteral("outr"), c.outrasCarac.left(80)},
        };
        executa(m.mainDb, m.mainTx,
                QStringLiteral("INSERT INTO CTE (NRO_CTE, NRO_NOTA_CTE, SERIE_CTE, DATA_EMI, DATA_PREV, HORA_EMI, CTE_IMP, CHAVE_CTE_REF, COD_NAT, "
                               "CFOP_NAT, EMAIL_CTE, MODELO_CTE, COD_EMP, TIPO_CTE, MOD_CTE, FOR_PAG, TIPO_SERV, TOMADOR, QUEM_PAGA, RETIRA, "
                               "LOC_RETIRA, COD_REMET, COD_DESTI, COD_EXPED, COD_RECEB, COD_MOTORISTA, COD_VEN, COM_VEN, VLR_ICMS, CST_ICMS, "
                               "ALIQ_ICMS, ALIQ_RED_BC, VLR_BC_ICMS, VLR_PESO_VOL, VLR_FRE, VLR_SEG, VLR_SEC_CAT, VLR_DESP, VLR_PEDG, VLR_OUT, "
                               "VLR_DESC, VLR_TOT, VLR_A_REC, VLR_TRIB, VLR_TOT_MERC, OBS_ICMS, OBS_FRETE, CID_O_C_FRET, CID_D_C_FRET, NOME_FUNC, "
                               "CARAC_ADC, CARAC_SERV, CID_INI, UF_INI, CID_FIM, UF_FIM, PROD_PREDOM, OUTR_CARACT) VALUES (:nro, 0, :serie, :demi, "
                               ":dprev, :hora, 'F', :ref, :nat, :cfop, :email, 57, :emp, :tipo, 1, :forpag, :serv, :tomador, :quem, :retira, "
                               ":locret, :remet, :desti, :exped, :receb, :motor, :ven, :comven, :vicms, :cst, :aliq, :redbc, :bc, :peso, :fre, "
                               ":seg, :sec, :desp, :pedg, :out, :desc, :tot, :arec, :vicms, :merc, '', :obs, :cido, :cidd, :func, :adc, :adcs, "
                               ":cidi, :ufi, :cidf, :uff, :pred, :outr)"),
                p);
        // The lines: notes numbered from 1, each vehicle advancing the counter first, the units
        // going on from the last number given, the one insurance numbered 1.
        const QString insereItem = QStringLiteral(
            "INSERT INTO CTE_ITEM (NRO_CTE, ROTULO_ITEM, NRO_ITEM, CHAVE_NFE, CFOP_NOTA, DATA_NOTA, NRO_NOTA, SERIE_NOTA, MOD_NOTA, PESO_NOTA, "
            "VLR_BC, VLR_ICM, VLR_BC_ST, VLR_ICM_ST, VLR_PROD, VLR_TOT, COD_UNIDADE, TIPO_MEDIDA, QV_CARGA, RESP_SEG, NOME_SEG, NRO_APOL, "
            "COD_VEICULO) VALUES (:nro, :rot, :item, :chave, :cfop, :data, :nota, :serie, :mod, :peso, :bc, :icm, :bcst, :icmst, :prod, :tot, "
            ":uni, :med, :qv, :resp, :nseg, :apol, :vei)");
        auto item = [&](const QString& rotulo, int numero, QVariantMap v) {
            v.insert(QStringLiteral("nro"), codigo);
            v.insert(QStringLiteral("rot"), rotulo);
            v.insert(QStringLiteral("item"), numero);
            for (const char* k : {"chave", "cfop", "data", "nota", "serie", "mod", "peso", "bc", "icm", "bcst", "icmst", "prod", "tot", "uni",
                                  "med", "qv", "resp", "nseg", "apol", "vei"})
                if (!v.contains(QLatin1String(k)))
                    v.insert(QLatin1String(k), QVariant());
            executa(m.mainDb, m.mainTx, insereItem, v);
        };
        int contador = 1;
        for (const NotaCte& n : c.notas)
            item(QStringLiteral("NOTA"), contador++,
                 {{QStringLiteral("chave"), n.chave.left(44)}, {QStringLiteral("cfop"), n.cfop.left(4)}, {QStringLiteral("data"), data(n.data)},
                  {QStringLiteral("nota"), n.numero}, {QStringLiteral("serie"), n.serie}, {QStringLiteral("mod"), n.modelo},
                  {QStringLiteral("peso"), n.peso}, {QStringLiteral("bc"), n.vbc}, {QStringLiteral("icm"), n.vicms},
                  {QStringLiteral("bcst"), n.vbcSt}, {QStringLiteral("icmst"), n.vicmsSt}, {QStringLiteral("prod"), n.vprod},
                  {QStringLiteral("tot"), n.vtot}});
        for (int v : c.veiculos)
            if (v > 0)
                item(QStringLiteral("VEICULO"), ++contador, {{QStringLiteral("vei"), v}});
        for (const UnidadeCte& u : c.unidades)
            item(QStringLiteral("UNIDADE"), contador++,
                 {{QStringLiteral("med"), u.descricao.left(20)}, {QStringLiteral("uni"), u.codigo}, {QStringLiteral("qv"), u.quantidade}});
        item(QStringLiteral("SEGURO"), 1,
             {{QStringLiteral("nseg"), c.nomeSeg.left(30)}, {QStringLiteral("apol"), c.nApol.left(20)}, {QStringLiteral("resp"), c.respSeguro},
              {QStringLiteral("qv"), c.vlrApol}});

        if (c.formaPag == 1) {
            const bool destinatario = c.quemPaga != 0;
            const int pagador = destinatario ? c.codDesti : c.codRemet;
            const QString nome = destinatario ? c.nomeDesti : c.nomeRemet;
            funcoes.GravaHistorico_(4, c.vlrTotServ, QStringLiteral("CTE a prazo ") + cod + QStringLiteral("  ") + nome, QString(), false, false, 0, 0);
            TdtmReceber& rec = op.receber();
            const QList<ParcelaCte> parcelas = parcelasCte(c.vlrTotServ, c.vezes, c.primeiroVencimento);
            for (const ParcelaCte& x : parcelas)
                rec.INSERTCONTA(pagador, c.codVen, x.numero, int(parcelas.size()), QStringLiteral("F"), cod, QStringLiteral("Par Ref CTE:") + cod,
                                nome, c.dataEmi, x.vencimento, x.valor, c.vlrTotServ, Decimal(), c.comVen, QStringLiteral("CTE"), cod,
                                QStringLiteral("0"), empresa, QString());
        } else if (c.formaPag == 0) {
            // A CIF freight is entered at the desk and in the book only with the book's panel on.
            if (c.lancaCaixaGeral) {
                funcoes.GravaHistorico_(3, c.vlrTotServ, QStringLiteral("CTE a vista ") + cod + QStringLiteral("  ") + c.nomeRemet, QString(), false,
                                        false, 0, 0);
                funcoes.LancaCaixaGeral(op, c.planoContas, QStringLiteral("CTE ") + cod + QStringLiteral("  ") + c.nomeRemet, c.vlrTotServ,
                                        c.dataEmi, c.contaDinheiro);
            }
        } else if (c.formaPag == 2) {
            funcoes.GravaHistorico_(9, c.vlrTotServ, QStringLiteral("CTE outros ") + cod + QStringLiteral("  ") + c.nomeRemet, QString(), false,
                                    false, 0, 0);
        }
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

vk::Gravacao EliminaCte(const Contexto& ctx, TfrmFuncoesAplicativo& funcoes, int codigo, bool devolveNumero)
{
    try {
        Operacao op(ctx);
        TdtmAplicativo& m = op.aplicativo();
        const QVariantMap chave{{QStringLiteral("n"), codigo}};
        // The row under its lock: a second terminal deleting it waits and then finds nothing.
        executa(m.mainDb, m.mainTx, QStringLiteral("UPDATE CTE SET NRO_CTE = NRO_CTE WHERE NRO_CTE = :n AND MODELO_CTE = 57"), chave);
        const QVariantMap cte = m.primeiraLinha(QStringLiteral("CTE"), QStringLiteral("NRO_CTE = :n AND MODELO_CTE = 57"), chave);
        if (cte.isEmpty())
            return vk::Gravacao::falha(kNaoGravada);
        TdtmReceber& rec = op.receber();
        const QVariantMap numeroOp{{QStringLiteral("n"), QString::number(codigo)}};
        {
            vk::db::Query q(rec.mainDb, QStringLiteral("SELECT COUNT(*) FROM CONTASRECEBIDAS WHERE TIPO_OP = 'CTE' AND NUMERO_OP = :n"), numeroOp,
                            &rec.mainTx);
            q.Open();
            const bool recebida = q.Fields(0).AsInteger() > 0;
            q.Close();
            if (recebida)
                return vk::Gravacao::falha(kCteComParcelaRecebida);
        }
        const QString cod = QString::number(codigo);
        const Decimal total = vk::decimalOf(cte.value(QStringLiteral("VLR_TOT"))).value_or(Decimal());
        const QDate dataEmi = cte.value(QStringLiteral("DATA_EMI")).toDate();
        // What the save posted, found by its texts: only that is reversed.
        auto postado = [&](const QString& inicio) {
            vk::db::Query q(m.mainDb, QStringLiteral("SELECT COUNT(*) FROM HISTORICOCAIXA WHERE HIS_CAI STARTING WITH :h"),
                            {{QStringLiteral("h"), inicio}}, &m.mainTx);
            q.Open();
            const bool achou = q.Fields(0).AsInteger() > 0;
            q.Close();
            return achou;
        };
        const QString sep = QStringLiteral("  ");
        switch (cte.value(QStringLiteral("FOR_PAG")).toInt()) {
        case 0: {
            if (TextoParaBooleano(funcoes.Busca_Valor_Referencia(QStringLiteral("chk4CaixaGeral")))) {
                TdtmCaixaVKQ& caixa = op.caixa();
                vk::db::Query q(caixa.mainDb, QStringLiteral("SELECT COUNT(*) FROM MOV_CAIXA WHERE HISTORICO STARTING WITH :h"),
                                {{QStringLiteral("h"), QStringLiteral("CTE ") + cod + sep}}, &caixa.mainTx);
                q.Open();
                const bool noLivro = q.Fields(0).AsInteger() > 0;
                q.Close();
                if (noLivro)
                    funcoes.LancaCaixaGeral(op, funcoes.Busca_Valor_Referencia(QStringLiteral("pc_Est_Venda_Vista")), QStringLiteral("Est.CTE ") + cod,
                                            total, dataEmi,
                                            (QStringLiteral("0") + TfrmFuncoesAplicativo::soNumero(funcoes.Busca_Valor_Referencia(QStringLiteral("pc_Ven_din")))).toInt());
            }
            if (postado(QStringLiteral("CTE a vista ") + cod + sep))
                funcoes.GravaHistorico_(5, total, QStringLiteral("Est.CTE.Vista ") + cod, QString(), false, false, 0, 0);
            break;
        }
        case 1:
            if (postado(QStringLiteral("CTE a prazo ") + cod + sep))
                funcoes.GravaHistorico_(6, total, QStringLiteral("Est.CTE.Prazo ") + cod, QString(), false, false, 0, 0);
            break;
        case 2:
            if (postado(QStringLiteral("CTE outros ") + cod + sep))
                funcoes.GravaHistorico_(9, total, QStringLiteral("Est.CTE.Outros ") + cod, QString(), false, false, 0, 0);
            break;
        default:
            break;
        }
        for (const char* t : {"CONTASARECEBER", "CONTASRECEBIDAS"})
            executa(rec.mainDb, rec.mainTx, QStringLiteral("DELETE FROM %1 WHERE TIPO_OP = 'CTE' AND NUMERO_OP = :n").arg(QLatin1String(t)), numeroOp);
        executa(m.mainDb, m.mainTx, QStringLiteral("DELETE FROM CTE_ITEM WHERE NRO_CTE = :n"), chave);
        executa(m.mainDb, m.mainTx, QStringLiteral("DELETE FROM CTE WHERE NRO_CTE = :n AND MODELO_CTE = 57"), chave);
        if (devolveNumero)
            funcoes.Repor_Numero_NF(QStringLiteral("CTE"), cte.value(QStringLiteral("NRO_NOTA_CTE")).toInt(), cte.value(QStringLiteral("COD_EMP")).toInt(),
                                    cte.value(QStringLiteral("SERIE_CTE")).toInt());
        return op.commit();
    } catch (const std::exception&) {
        return vk::Gravacao::falha(kNaoGravada);
    }
}

} // namespace vk::cte
