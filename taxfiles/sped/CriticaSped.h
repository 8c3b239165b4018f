#pragma once
// The required-field critique of the staged SPED data, run before a file is written: every
// problem that would make the file invalid becomes a row of tblCriticas (one per label and
// product where a check names a product); the walk also corrects the staged note items that
// give no right to credit, zeroes the own ICMS of ICMS-ST purchases when that credit is not
// taken, sets the notes' sums from their items and, in an EFD-Contribuições run, copies every note
// item into EFDPC170.
// Widget-free: the window shows the rows and prints them.
#include <taxfiles/writers/rules/AuxiliaresEfd.h>

#include <platform/db/Decimal.h>

#include <QString>
#include <functional>

namespace vk::db {
class MemTable;
}

class TdtmSped;
class TfrmRdp;
class QDate;

namespace vk::sped {

class EscritorEfd;

class CriticaSped {
public:
    CriticaSped(EscritorEfd& escritor, TdtmSped& sped);

    bool execucaoPC = true;       // EFD-Contribuições run; false for EFD ICMS/IPI
    bool CreditoIcmsST = false;   // the own ICMS of ICMS-ST purchases is kept
    bool exportacao = false;      // the accounting export's sections (no 0000 of its own)
    vk::efd::ListasCfop listas;   // the CFOPs that give credit
    // The PIS/COFINS rate table ("tipo_tabela" "D.C." or "C.P.", aliq_pis, aliq_cofins).
    vk::db::MemTable* aliquotasPc = nullptr;
    // Whether a CFOP exists in the CFOP table.
    std::function<bool(const QString& cfop)> temCfop;

    // True when no critique was recorded.
    bool Testa_Campos_Obrigatorios();
    // codigo above 0: one row per label and code.
    void IncluirCriticas(const QString& rotulo, const QString& campo, const QString& item, const QString& problema, int codigo);
    bool valida_CST_PC_ALIQ(int cst, const vk::Decimal& aliqPis, const vk::Decimal& aliqCofins) const;

private:
    // The company's fields the files require (IE of 0000, its town's code) and the accounts of
    // 0500 given whole or not at all.
    void empresa();
    // The accountant of 0100 (name, CPF, CRC) and, in EFD-Contribuições, the regime of 0110.
    void contabilistaEIncidencia();
    void participantes();
    void notas();
    void itensConsolidados();
    void itensCupom();
    void itensReducao();
    void itensServico();
    EscritorEfd& m_escritor;
    TdtmSped& m_sped;
};

// "Imprime Relatorio de Criticas": the rows on 160 columns, 66 lines a page, dated today.
void imprimeCriticas(TfrmRdp& r, vk::db::MemTable& criticas, const QDate& hoje, bool preview = true);

} // namespace vk::sped
