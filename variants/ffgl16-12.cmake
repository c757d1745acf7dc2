# qvorKnobscatter12-v2.1-ffgl16-x64: FFGL 1.6 build with 12 float parameters.
set(VARIANT_BUILD 16)
set(VARIANT_PARAM_COUNT 12)
set(VARIANT_DELIVERABLE "qvorKnobscatter12-v2.1-ffgl16-x64")
set(VARIANT_PLUGIN_NAME "_Knobscatter12")
set(VARIANT_PLUGIN_ID "_K12")
set(VARIANT_DESCRIPTION "Dummy plugin with 12 parameters")
