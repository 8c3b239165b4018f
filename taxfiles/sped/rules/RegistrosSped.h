#pragma once
// The in-memory record sets a SPED run stages before any line is written (one per register
// family: tblB_ + the register, or tbl_ + a subject) and the run parameters the generation run
// hands to the writer. Money is kept as Numeric(18,2), rates as Numeric(18,4) and quantities as
// Numeric(18,6), so a value reaches its line as the exact decimal the gatherer stored.
#include <platform/db/Decimal.h>
#include <platform/db/MemTable.h>

#include <QDate>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <vector>

class RegistrosSped {
public:
    RegistrosSped();
    RegistrosSped(const RegistrosSped&) = delete;
    RegistrosSped& operator=(const RegistrosSped&) = delete;

    // Every set created empty and open, E200 ordered by "UF" and E115 by "CFOP".
    void abreTodos();
    void fechaTodos();

    // The set of that name ("tblB_C170", "tbl_Ecf_Rdz"...), any case; nullptr when none.
    vk::db::MemTable* conjunto(const QString& nome) const;
    QStringList nomes() const;

private:
    // Declared before the sets' references, which are made from them.
    std::map<QString, std::unique_ptr<vk::db::MemTable>> m_sets; // by the name in lower case
    std::vector<QString> m_ordem;

public:
    vk::db::MemTable &tblB_0100, &tblB_0140, &tblB_0150, &tblB_0190, &tblB_0200, &tblB_0208, &tblB_0400, &tblB_0450;
    vk::db::MemTable &tblB_A100, &tblB_A170, &tblB_C100, &tblB_C170, &tblB_C170_Med, &tblB_C100_Fatura;
    vk::db::MemTable &tblB_M400, &tblB_M410, &tblB_M105, &tblB_M505, &tblB_E200, &tblB_E115, &tblCriticas;
    vk::db::MemTable &tbl_Ecf_Equipamento, &tbl_Ecf_Rdz, &tbl_Ecf_Rdz_Tot, &tbl_Ecf_Rdz_Itens, &tbl_Ecf_CupomF,
        &tbl_Ecf_Itens_CF;
    vk::db::MemTable &tblInventario, &tblInventarioIcmST, &tblBlocoK;
    vk::db::MemTable &tblMov_comb, &tblMov_comb_tq, &tblMov_Cob_vol_v, &tblBombas, &tblBombas_lacre;

private:
    vk::db::MemTable& define(const char* nome, const char* campos);
};

// What the generation run hands to the writer before the drivers run; each setting-based
// value carries the setting's text as stored.
struct ParametrosEscrita {
    QString TextoAdicional;
    QString IndRetificadora = QStringLiteral("0");
    QString NroRecibo;
    QDate DataInicial, DataFinal;
    QString NomeEmpresa, CnpjEmpresa, UfEmpresa, IeEmpresa, CodMunEmpresa;
    int CrtEmpresa = 3; // the company's regime of its NF-e settings: 1 Simples Nacional, 3 normal
    QString Ind_Nat_PJ, Ind_ativ, Perfil, cod_inc_trib, ind_aprop_cred, cod_tipo_contr, cod_Ind_c_Escr;
    QString Ctb_NCC, Ctb_TC, Ctb_NC, Ctb_CC, Ctb_NmC;
    QString Ctb_NCC_Pc, Ctb_TC_Pc, Ctb_NC_Pc, Ctb_CC_Pc, Ctb_NmC_Pc, Ctb_DATA_PC;
    QString EmailCtb;
    // The state's revenue codes of the own ICMS (E116) and own-state ICMS-ST (E250) obligations;
    // empty: the defaults of block E.
    QString CodRecIcms, CodRecSt;
    // The day of the next month the own ICMS is due (E116); 0: the 20th.
    int DiaVencIcms = 0;
    int Tipo_de_Saida = 1; // 1 cumulative, 2 non-cumulative
    bool IcmsRateioDespesas = true;
    bool GeraBlocoKEstoque = false, InventarioH020 = false, RotST = false;
    QStringList memoCfopExcecaoPC, s_p_c_ExcluiBC_C190, s_p_c_Nao_gera_PC, s_p_c_cfop_X_E115;
    QString Resultado;
};

// One PIS or COFINS credit followed from the period it was assessed in (1100/1500): the period
// (MMAAAA), the credit type (COD_CRED), the credit assessed then, what the earlier files
// discounted of it and what this file discounts.
struct ControleCreditoPc {
    QString periodo;
    int codigo = 0;
    vk::Decimal apurado, descontadoAntes, descontadoAgora;
    vk::Decimal disponivel() const { return apurado - descontadoAntes; }
    vk::Decimal saldoFinal() const { return apurado - descontadoAntes - descontadoAgora; }
};
struct CreditosPc {
    std::vector<ControleCreditoPc> pis, cofins;
};

// The run state the drivers set and the register writers read or feed while a file is written.
struct EstadoEscrita {
    bool execucaoPC = false;            // an EFD-Contribuições run
    bool execucaoFiscal = false;        // an EFD ICMS/IPI run
    bool creditoIcmsSt = false;         // setting s_p_c_chkG_Cr_Icm_ST
    bool gera0145 = false;              // register 0145 and block P
    bool cumulativoConsolidado = false; // cumulative regime kept consolidated (F550, 1900)
    QString codVer;                     // COD_VER the file declares (empty: the layout in force)
    bool f010Escrito = false;           // F010 written by the F120 writer; the F550 writer skips it
    vk::Decimal creditoIcmsBlocoE;      // ICMS credit of the hand-kept bills for block E (ICMS/IPI)
    // Block M of EFD-Contribuições: the non-cumulative and cumulative bases of PIS and COFINS,
    // worked out once by the credit writer (M100/M500) and read by the contribution writer
    // (M200/M600), and the credits M100/M500 discounted from the period's contribution.
    struct Apuracao {
        bool calculada = false;
        vk::Decimal baseNaoCumulativa, baseCumulativa, creditoDescontado;
    };
    Apuracao apuracaoPis, apuracaoCofins;
    // The credits of earlier periods brought in (set by the driver) and the period's own credits
    // with a balance (added by the credit writer), with what this file discounts of each: the
    // 1100/1500 lines and the balances carried to the next month.
    CreditosPc creditosPc;
    // The closing message's tallies: documents (or coupon items) written and their value.
    struct Contagem {
        int quantidade = 0;
        vk::Decimal valor;
        void soma(const vk::Decimal& v) { ++quantidade; valor += v; }
    };
    Contagem notasVenda, notasCompra, itensCupom, itensNfce;
};
