// The first groups of the file: identification with the referenced documents, the issuer, the
// recipient and the delivery place.
#include "EscritaNota.h"

#include <core/negocio/TabelasIbge.h>
#include <base/Identificadores.h>
#include <base/frmfuncvkq.h>

namespace vk::nfe {

namespace {

const QString kHomologacao = QStringLiteral("NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL");
// A day's fraction of the old clock in milliseconds: 0.04166 day is 3599424 ms, 0.001 day 86400.
constexpr qint64 kHoraFuso = 3599424;
constexpr qint64 kMilesimoDia = 86400;

bool semData(const QString& d)
{
    return d.trimmed().isEmpty() || d.trimmed() == QLatin1String("30/12/1899");
}

// A random code the authority takes: not the document's number, not all one digit, not a run
// of digits going up or down.
bool codigoNumericoAceito(int codigo, int numero)
{
    if (codigo == numero) return false;
    const QString c = PreencheZeros(codigo, 8);
    bool igual = true, sobe = true, desce = true;
    for (int i = 1; i < c.size(); ++i) {
        const int a = c[i - 1].digitValue(), b = c[i].digitValue();
        igual = igual && a == b;
        sobe = sobe && b == (a + 1) % 10;
        desce = desce && a == (b + 1) % 10;
    }
    return !igual && !sobe && !desce;
}

} // namespace

void EscritaNota::GeraEmitente_4g()
{
    const int cfop = digitoCfop();
    ambienteTeste = cfg("NRO_COPIAS2").toInt() == 100;
    finalidadeNormal = m_finalidade == 1;

    cab(0, QStringLiteral("[ide]"));
    w(4, QStringLiteral("cUF"), cfg("COD_UF_EMI"));
    bool ok = false;
    const int nnf = n().s("nro_not").trimmed().toInt(&ok);
    if (!ok) falha(QStringLiteral("nro_not"), QStringLiteral("\"%1\" não é um número").arg(n().s("nro_not")));
    // The random code, eight digits: month, day and the last four digits of the seconds since
    // midnight on a first send, moved on past the codes the authority refuses (the document's
    // number, all one digit, a run such as 12345678); the stored code on a resend.
    QString cnf;
    if (m_codigoAleatorio == 0) {
        const int segundos = m_agora.time().msecsSinceStartOfDay() / 1000;
        int codigo = (m_agora.toString(QStringLiteral("MMdd")) + PreencheZeros(segundos, 4).right(4)).toInt();
        while (!codigoNumericoAceito(codigo, nnf)) codigo = (codigo + 1) % 100000000;
        m_codigoAleatorio = codigo;
    }
    cnf = PreencheZeros(m_codigoAleatorio, 8).right(8);
    w(4, QStringLiteral("cnf"), cnf);
    w(4, QStringLiteral("natop"), n().s("nat_not"));
    w(4, QStringLiteral("mod"), m_modelo == 99 ? QStringLiteral("99") : m_modelo == 65 ? QStringLiteral("65") : QStringLiteral("55"));
    w(4, QStringLiteral("serie"), m_modelo == 99 ? QStringLiteral("UN") : QString::number(n().i("nro_serie_not")));
    w(4, QStringLiteral("nnf"), QString::number(nnf));

    // Emission and exit times from the clock, the exit entered and the time zone of the settings.
    const qint64 fuso = cfg("FUSO_HORARIO").toInt() * kHoraFuso;
    QDateTime emissao = m_agora;
    const QString dataSaida = n().s("dat_sai_not");
    if (!semData(dataSaida)) {
        QDateTime saida;
        const QString hora = n().s("hora_sai_not");
        if (SoNumeros(hora).toLongLong() > 0) {
            QString hms;
            try {
                hms = AjHora(hora);
            } catch (const ErroValorTexto& x) {
                falha(QStringLiteral("hora_sai_not"), x.motivo());
            }
            const auto dia = leData(dataSaida);
            if (!dia) falha(QStringLiteral("dat_sai_not"), QStringLiteral("\"%1\" não é uma data (DD/MM/AAAA)").arg(dataSaida));
            saida = QDateTime(*dia, QTime::fromString(hms, QStringLiteral("HH:mm:ss")));
            if (saida < m_agora) emissao = saida.addMSecs(-kMilesimoDia);
        } else {
            saida = m_agora;
            emissao = m_agora.addMSecs(-kMilesimoDia);
        }
        if (fuso > 0) saida = saida.addMSecs(fuso);
        if (fuso != 0) emissao = emissao.addMSecs(fuso);
        w(4, QStringLiteral("dhemi"), data(QStringLiteral("Dat_emi_not"), n().s("Dat_emi_not")) + QLatin1Char('T') + emissao.toString(QStringLiteral("HH:mm:ss")));
        w(4, QStringLiteral("dhsaient"), data(QStringLiteral("dat_sai_not"), dataSaida) + QLatin1Char('T') + saida.toString(QStringLiteral("HH:mm:ss")));
    } else {
        if (fuso != 0) emissao = emissao.addMSecs(fuso);
        w(4, QStringLiteral("dhemi"), data(QStringLiteral("Dat_emi_not"), n().s("Dat_emi_not")) + QLatin1Char('T') + emissao.toString(QStringLiteral("HH:mm:ss")));
    }

    w(4, QStringLiteral("tpnf"), cfop >= 1 && cfop <= 3 ? QStringLiteral("0") : QStringLiteral("1"));
    if (cfop == 1 || cfop == 5) w(4, QStringLiteral("iddest"), QStringLiteral("1"));
    else if (cfop == 2 || cfop == 6) w(4, QStringLiteral("iddest"), QStringLiteral("2"));
    else if (cfop == 3 || cfop == 7) w(4, QStringLiteral("iddest"), QStringLiteral("3"));
    // The print kind of the settings when the model has it (NF-e 1 to 3, NFC-e 4 or 5), else
    // the model's own: portrait DANFE, the NFC-e's DANFE.
    const int tpImp = cfg("TIPO_IMP_DANF").trimmed().toInt();
    if (m_modelo == 65) w(4, QStringLiteral("tpimp"), tpImp == 4 || tpImp == 5 ? QString::number(tpImp) : QStringLiteral("4"));
    else w(4, QStringLiteral("tpimp"), tpImp >= 1 && tpImp <= 3 ? QString::number(tpImp) : QStringLiteral("1"));
    w(4, QStringLiteral("cmunfg"), cfg("COD_MUN_EMI"));
    w(4, QStringLiteral("finnfe"), QString::number(m_finalidade));

    // Final consumer: an NFC-e always; else the buyer's purpose, else its document and registration.
    QString indFinal;
    const QString proposito = n().s("indFinal");
    const bool semIe = digitos(n().s("IE_not")).isEmpty();
    if (m_modelo == 65) indFinal = QStringLiteral("1");
    else if (ContemTexto(QStringLiteral("Revenda"), proposito)) indFinal = QStringLiteral("0");
    else if (ContemTexto(QStringLiteral("Consumo"), proposito)) indFinal = QStringLiteral("1");
    else if (digitos(n().s("cnpj_not")).size() < 12) indFinal = semIe ? QStringLiteral("1") : QStringLiteral("0");
    else if (ambienteTeste && estadoDoAmbienteTeste(n().s("uf_not"))) indFinal = QStringLiteral("1");
    else indFinal = semIe ? QStringLiteral("1") : QStringLiteral("0");
    w(4, QStringLiteral("indFinal"), indFinal);
    consumidorFinal = indFinal == QLatin1String("1");
    w(4, QStringLiteral("indPres"), m_finalidade == 1 && n().i("finalidade_nfe") == 1 ? QStringLiteral("1") : QStringLiteral("0"));
    w(4, QStringLiteral("indIntermed"), QStringLiteral("0"));
    w(4, QStringLiteral("procemi"), QStringLiteral("0"));
    w(4, QStringLiteral("verproc"), m_modelo == 99 ? QStringLiteral("nfe3g") : QStringLiteral("nfe4g"));
    if (cfop == 1 || cfop == 3 || cfop == 5 || cfop == 7 || indFinal == QLatin1String("0")) partilhaAplica = false;

    Gera_NF_REF();

    cab(0, QStringLiteral("[emit]"));
    const DocumentoPessoa emitente = cfg("TIPO_EMI") == QLatin1String("J")
                                         ? documentoPessoa(QStringLiteral("CNPJ do emitente"), cfg("CNPJ_EMI"))
                                         : documentoPessoa(QStringLiteral("CPF do emitente"), cfg("CPF_EMI"));
    if (emitente.chave.isEmpty()) falha(QStringLiteral("CNPJ/CPF do emitente"), QStringLiteral("não informado"));
    w(4, emitente.chave, emitente.numero);
    w(4, QStringLiteral("xnome"), cfg("NOM_EMI"));
    w(4, QStringLiteral("xfant"), cfg("FAN_EMI"));
    w(4, QStringLiteral("ie"), digitos(cfg("IE_EMI")));
    if (!cfg("IE_SUBST_EMI").isEmpty()) w(4, QStringLiteral("iest"), digitos(cfg("IE_SUBST_EMI")));
    if (!cfg("IM_EMI").isEmpty()) w(4, QStringLiteral("im"), digitos(cfg("IM_EMI")));
    if (!cfg("CNAE_EMI").isEmpty()) w(4, QStringLiteral("cnae"), digitos(cfg("CNAE_EMI")));
    w(4, QStringLiteral("crt"), cfg("COD_REG_TRIB"));
    cab(0, QStringLiteral("[enderEmit]"));
    w(4, QStringLiteral("xlgr"), cfg("END_EMI"));
    w(4, QStringLiteral("nro"), cfg("NRO_END_EMI"));
    w(4, QStringLiteral("xcpl"), cfg("COMPL_EMI"));
    w(4, QStringLiteral("xbairro"), cfg("BAI_EMI"));
    w(4, QStringLiteral("cmun"), cfg("COD_MUN_EMI"));
    w(4, QStringLiteral("xmun"), cfg("MUN_EMI"));
    w(4, QStringLiteral("uf"), cfg("UF_EMI"));
    w(4, QStringLiteral("cep"), digitos(cfg("CEP_EMI")));
    w(4, QStringLiteral("cpais"), cfg("COD_PAIS_EMI"));
    w(4, QStringLiteral("xpais"), cfg("PAIS_EMI"));
    w(4, QStringLiteral("fone"), fone(cfg("FONE_EMI")));
}

void EscritaNota::Gera_NF_REF()
{
    chaveExportacaoIndireta.clear();
    if (n().i("nfp_ref") <= 0) return;
    const int cfop = digitoCfop();
    // A producer's note describes the current document's recipient and month of issue.
    const auto produtor = [&] {
        cab(2, QStringLiteral("[REFNFP]"));
        w(4, QStringLiteral("cUF"), TabelasIbge::BuscaEstado(0, n().s("uf_not").toUpper()));
        const auto emissao = leData(n().s("Dat_emi_not"));
        if (!emissao) falha(QStringLiteral("Dat_emi_not"), QStringLiteral("\"%1\" não é uma data (DD/MM/AAAA)").arg(n().s("Dat_emi_not")));
        w(4, QStringLiteral("AAMM"), emissao->toString(QStringLiteral("yyMM")));
        const DocumentoPessoa doc = documentoPessoa(QStringLiteral("CNPJ/CPF do destinatário"), n().s("cnpj_not"));
        if (!doc.chave.isEmpty()) w(4, doc.chave, doc.numero);
        const QString ie = n().s("IE_not");
        w(4, QStringLiteral("ie"), ie.toUpper() == QLatin1String("ISENTO") ? QStringLiteral("ISENTO") : digitos(ie));
        w(4, QStringLiteral("mod"), QStringLiteral("04"));
    };
    const auto inteiro = [&](const QString& d) { return d.isEmpty() ? QStringLiteral("0") : QString::number(d.right(18).toLongLong()); };

    if (n().s("ser_nfp_ref").toUpper() != QLatin1String("MEMO")) {
        cab(0, QStringLiteral("[NFREF]"));
        produtor();
        w(4, QStringLiteral("serie"), inteiro(digitos(n().s("ser_nfp_ref")).right(3)));
        w(4, QStringLiteral("nnf"), QString::number(n().i("nfp_ref")));
        return;
    }
    QString lista = n().valor("notas_refer").toString();
    lista.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList refs = lista.split(QLatin1Char('\n'));
    if (!refs.isEmpty() && refs.back().isEmpty()) refs.removeLast();
    for (const QString& ref : refs) {
        const QString tipo = ref.section(QLatin1Char('^'), 0, 0).toUpper();
        QString numero = ref.section(QLatin1Char('^'), 1, 1);
        const QString serie = digitos(ref.section(QLatin1Char('^'), 2, 2));
        if (tipo == QLatin1String("REFNFP") || tipo == QLatin1String("REFECF")) numero = inteiro(digitos(numero));
        cab(0, QStringLiteral("[NFREF]"));
        if (tipo == QLatin1String("REFNFE")) {
            w(4, QStringLiteral("refNfe"), numero);
            chaveExportacaoIndireta.clear();
            if (cfop == 3 || cfop == 7) chaveExportacaoIndireta = numero;
        } else if (tipo == QLatin1String("REFCTE")) {
            w(4, QStringLiteral("refCte"), numero);
        } else if (tipo == QLatin1String("REFNFP")) {
            produtor();
            w(4, QStringLiteral("serie"), inteiro(serie));
            w(4, QStringLiteral("nnf"), numero);
        } else if (tipo == QLatin1String("REFECF")) {
            cab(2, QStringLiteral("[REFECF]"));
            w(4, QStringLiteral("mod"), QStringLiteral("2D"));
            w(4, QStringLiteral("nECF"), inteiro(serie));
            w(4, QStringLiteral("nCoo"), numero);
        }
    }
}

void EscritaNota::GeraDestinatario_4g()
{
    const int cfop = digitoCfop();
    const bool fora = estrangeiro();
    const QString doc = digitos(n().s("cnpj_not"));
    const QString nome = ambienteTeste ? kHomologacao : ChrEsp(n().s("nom_not"));
    // A foreigner's document (a passport) as typed, letters kept, without blanks and signs.
    const QString idEstrangeiro = ambienteTeste ? QStringLiteral("99999999000191") : vk::ident::semPontuacao(n().s("cnpj_not")).left(20);
    const QString uf = n().s("uf_not");
    // An operation with another country (CFOP 3 or 7) names a recipient abroad by its foreign
    // document; a Brazilian one would go out with a CPF or CNPJ, which the authority refuses.
    if ((cfop == 3 || cfop == 7) && !fora && m_modelo != 65)
        falha(QStringLiteral("País do destinatário"),
              QStringLiteral("uma operação com o exterior (CFOP %1) vai a um destinatário do exterior, não a um do Brasil").arg(n().s("cfop_not")));

    if (fora && m_modelo != 65) {
        cab(0, QStringLiteral("[dest]"));
        w(4, QStringLiteral("idEstrangeiro"), idEstrangeiro);
        w(4, QStringLiteral("xnome"), nome);
        w(4, QStringLiteral("indIeDest"), QStringLiteral("9"));
        if (!n().s("email_NFE").isEmpty()) w(4, QStringLiteral("email"), n().s("email_NFE"));
        cab(0, QStringLiteral("[enderDest]"));
        w(4, QStringLiteral("xlgr"), ChrEsp(n().s("end_not")));
        w(4, QStringLiteral("nro"), n().s("desc_porc_com").isEmpty() ? QStringLiteral(".") : n().s("desc_porc_com"));
        w(4, QStringLiteral("xbairro"), ChrEsp(n().s("bai_not")));
        w(4, QStringLiteral("cmun"), QStringLiteral("9999999"));
        w(4, QStringLiteral("xmun"), QStringLiteral("EXTERIOR"));
        w(4, QStringLiteral("uf"), QStringLiteral("EX"));
        w(4, QStringLiteral("cep"), QStringLiteral("00000000"));
        w(4, QStringLiteral("cpais"), QString::number(n().i("cod_pais")));
        w(4, QStringLiteral("xpais"), ChrEsp(n().s("nome_pais")));
        w(4, QStringLiteral("fone"), fone(n().s("fon_not")));
    } else if (m_modelo == 65
               && ((doc.isEmpty() && digitos(n().s("nom_not")).isEmpty()) || doc == QLatin1String("00000000000")
                   || doc == QLatin1String("00000000000000"))) {
        // An NFC-e without an identified consumer has no recipient.
    } else {
        cab(0, QStringLiteral("[dest]"));
        w(4, QStringLiteral("idEstrangeiro"), fora ? idEstrangeiro : QString());
        w(4, QStringLiteral("xnome"), nome);
        // A foreign consumer is named by the foreign document alone.
        const DocumentoPessoa pessoa =
            fora ? DocumentoPessoa{} : documentoPessoa(QStringLiteral("CNPJ/CPF do destinatário"), n().s("cnpj_not"));
        if (!fora) w(4, pessoa.chave.isEmpty() ? QStringLiteral("cpf") : pessoa.chave, pessoa.numero);
        const QString ie = digitos(n().s("IE_not"));
        QString indIeDest, ieDest;
        if (fora) {
            indIeDest = QStringLiteral("9");
        } else if (pessoa.chave != QLatin1String("cnpj")) {
            indIeDest = ie.isEmpty() ? QStringLiteral("9") : QStringLiteral("1");
            ieDest = ie;
        } else if (ie.isEmpty()) {
            indIeDest = cfop == 2 || cfop == 6 || estadoDoAmbienteTeste(uf) ? QStringLiteral("9") : QStringLiteral("2");
        } else {
            ieDest = ie;
            indIeDest = cfop == 5 && cfg("UF_EMI") != uf && ContemTexto(QStringLiteral("Consumo"), n().s("indFinal"))
                            ? QStringLiteral("9")
                            : QStringLiteral("1");
        }
        if (indIeDest == QLatin1String("1") || indIeDest == QLatin1String("2")) partilhaAplica = false;
        w(4, QStringLiteral("indIeDest"), indIeDest);
        w(4, QStringLiteral("ie"), ieDest);
        if (!n().s("email_NFE").isEmpty()) w(4, QStringLiteral("email"), n().s("email_NFE"));

        const QString mun = n().s("mun_not"), cep = n().s("cep_not");
        // An NFC-e consumer without an address has no address group (an empty one is refused).
        if (m_modelo != 65 || (!mun.isEmpty() && !uf.isEmpty() && !cep.isEmpty())) cab(0, QStringLiteral("[enderDest]"));
        if (m_modelo != 65) {
            w(4, QStringLiteral("xlgr"), ChrEsp(n().s("end_not")));
            w(4, QStringLiteral("nro"), n().s("desc_porc_com").isEmpty() ? QStringLiteral(".") : n().s("desc_porc_com"));
            w(4, QStringLiteral("xbairro"), ChrEsp(n().s("bai_not")));
            w(4, QStringLiteral("cmun"), cidadeIbge(QStringLiteral("Cidade do destinatário"), mun, uf, cep));
            w(4, QStringLiteral("xmun"), ChrEsp(mun));
            w(4, QStringLiteral("uf"), uf);
            w(4, QStringLiteral("cep"), digitos(cep));
            w(4, QStringLiteral("cpais"), cfg("COD_PAIS_EMI"));
            w(4, QStringLiteral("xpais"), cfg("PAIS_EMI"));
            w(4, QStringLiteral("fone"), fone(n().s("fon_not")));
        } else if (!mun.isEmpty() && !uf.isEmpty() && !cep.isEmpty()) {
            const bool exterior = uf == QLatin1String("EX");
            w(4, QStringLiteral("xlgr"), ChrEsp(n().s("end_not")));
            w(4, QStringLiteral("nro"), QStringLiteral("."));
            w(4, QStringLiteral("xbairro"), ChrEsp(n().s("bai_not")));
            w(4, QStringLiteral("xmun"), ChrEsp(mun));
            w(4, QStringLiteral("cmun"), !exterior ? cidadeIbge(QStringLiteral("Cidade do destinatário"), mun, uf, cep) : fora ? QStringLiteral("9999999") : cfg("COD_MUN_EMI"));
            w(4, QStringLiteral("uf"), exterior && !fora ? cfg("UF_EMI") : uf);
            w(4, QStringLiteral("cep"), exterior && !fora ? cfg("CEP_EMI") : digitos(cep));
            // A foreign consumer's country is the record's, never Brazil.
            w(4, QStringLiteral("cpais"), fora ? QString::number(n().i("cod_pais")) : cfg("COD_PAIS_EMI"));
            w(4, QStringLiteral("xpais"), fora ? ChrEsp(n().s("nome_pais")) : cfg("PAIS_EMI"));
        }
    }

    // Delivery place: the one the record names, else the recipient's own for a vehicle delivered.
    if (!n().s("cnpj_ent").isEmpty()) {
        cab(0, QStringLiteral("[entrega]"));
        const DocumentoPessoa entrega = documentoPessoa(QStringLiteral("CNPJ do local de entrega"), n().s("cnpj_ent"));
        w(4, entrega.chave, entrega.numero);
        w(4, QStringLiteral("xlgr"), ChrEsp(n().s("end_ent")));
        w(4, QStringLiteral("nro"), QStringLiteral("."));
        w(4, QStringLiteral("xbairro"), ChrEsp(n().s("bai_ent")));
        w(4, QStringLiteral("cmun"), cidadeIbge(QStringLiteral("Cidade do local de entrega"), n().s("cid_ent"), n().s("uf_ent"), n().s("cep_ent")));
        w(4, QStringLiteral("xmun"), ChrEsp(n().s("cid_ent")));
        w(4, QStringLiteral("uf"), n().s("uf_ent"));
        return;
    }
    for (const LinhaRegistro& item : m_e.itens) {
        if (item.b("printAdc") && item.s("adc10") == QLatin1String(kMarcaVeiculo)
            && item.s("adc2").section(QLatin1Char('^'), 0, 0) == QLatin1String("2")) {
            cab(0, QStringLiteral("[entrega]"));
            const DocumentoPessoa pessoa = documentoPessoa(QStringLiteral("CNPJ/CPF do destinatário"), n().s("cnpj_not"));
            if (!pessoa.chave.isEmpty()) w(4, pessoa.chave, pessoa.numero);
            w(4, QStringLiteral("xlgr"), ChrEsp(n().s("end_not")));
            w(4, QStringLiteral("nro"), QStringLiteral("."));
            w(4, QStringLiteral("xbairro"), ChrEsp(n().s("bai_not")));
            w(4, QStringLiteral("cmun"), cidadeIbge(QStringLiteral("Cidade do destinatário"), n().s("mun_not"), uf, n().s("cep_not")));
            w(4, QStringLiteral("xmun"), ChrEsp(n().s("mun_not")));
            w(4, QStringLiteral("uf"), uf);
            return;
        }
    }
}

} // namespace vk::nfe
